// The stored pane widths of the splitter: whatever the text, both panes keep their minimum widths and,
// when the client width holds both minimums, stay within it.

#include "FuzzCheck.h"
#include "app/CFileSplitterWnd.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first two bytes give the client width, the rest is the stored text.
    if (size < 2)
        return 0;
    const int client = data[0] << 8 | data[1];
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    const std::array<int, 2> minimums = {200, 200};
    const std::array<int, 2> widths =
        CFileSplitterWnd::ReadWidths(text, {client / 2, client / 2}, minimums, client);
    for (int column = 0; column < 2; ++column)
    {
        FUZZ_CHECK(widths[column] >= minimums[column]);
        if (client >= minimums[0] + minimums[1])
            FUZZ_CHECK(widths[column] <= client - minimums[1 - column]);
    }
    return 0;
}
