// The stored column widths of a list: whatever the text, every column keeps a width a column can have,
// and a column that the text does not give a usable width keeps the one it had.

#include "FuzzCheck.h"
#include "views/CDiscrepancyList.h"

#include <QWidget>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const CDiscrepancyList::CColumnWidths before = {140, 120, 120};
    const CDiscrepancyList::CColumnWidths widths = CDiscrepancyList::ReadColumnWidths(text, before);
    for (std::size_t column = 0; column < widths.size(); ++column)
        FUZZ_CHECK(widths[column] > 0 && widths[column] <= QWIDGETSIZE_MAX);
    // Reading what was read gives the same widths.
    const QString again = QStringLiteral("%1 %2 %3").arg(widths[0]).arg(widths[1]).arg(widths[2]);
    FUZZ_CHECK(CDiscrepancyList::ReadColumnWidths(again, {1, 1, 1}) == widths);
    return 0;
}
