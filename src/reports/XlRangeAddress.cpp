#include "reports/XlRangeAddress.h"

#include <algorithm>

namespace
{
// Reads the column letters at text[pos]; 0 when there are none or they name no column of the sheet.
std::uint32_t ReadColumn(std::string_view text, std::size_t& pos)
{
    std::uint32_t column = 0;
    const std::size_t start = pos;
    for (; pos < text.size() && pos - start < 4; ++pos)
    {
        const char c = text[pos];
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper < 'A' || upper > 'Z')
            break;
        column = column * 26 + static_cast<std::uint32_t>(upper - 'A' + 1);
    }
    return column <= kXlMaxColumn ? column : 0;
}

// Reads the row digits at text[pos]; 0 when there are none or they name no row of the sheet.
std::uint32_t ReadRow(std::string_view text, std::size_t& pos)
{
    std::uint32_t row = 0;
    const std::size_t start = pos;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
    {
        if (pos - start == 7)
            return 0;
        row = row * 10 + static_cast<std::uint32_t>(text[pos] - '0');
    }
    return row <= kXlMaxRow ? row : 0;
}

struct CCorner
{
    std::uint32_t nRow;
    std::uint32_t nColumn;
};

// A cell reference ("B5") or, when bColumnOnly, a column alone ("B").
std::optional<CCorner> ReadCorner(std::string_view text, bool bColumnOnly)
{
    std::size_t pos = 0;
    const std::uint32_t column = ReadColumn(text, pos);
    const std::uint32_t row = bColumnOnly ? 1 : ReadRow(text, pos);
    if (column == 0 || row == 0 || pos != text.size())
        return std::nullopt;
    return CCorner{row, column};
}
} // namespace

std::optional<CXlRangeAddress> ParseXlRangeAddress(std::string_view text)
{
    const std::size_t colon = text.find(':');
    const std::string_view first = text.substr(0, colon);
    const std::string_view last = colon == std::string_view::npos ? first : text.substr(colon + 1);
    // Whole columns are written without row numbers on both sides of the colon.
    const bool bColumns = colon != std::string_view::npos && !first.empty() &&
                          first.find_first_of("0123456789") == std::string_view::npos;
    const std::optional<CCorner> a = ReadCorner(first, bColumns);
    const std::optional<CCorner> b = ReadCorner(last, bColumns);
    if (!a || !b)
        return std::nullopt;
    CXlRangeAddress range{std::min(a->nRow, b->nRow), std::min(a->nColumn, b->nColumn),
                          std::max(a->nRow, b->nRow), std::max(a->nColumn, b->nColumn)};
    if (bColumns)
        range.nLastRow = kXlMaxRow;
    return range;
}
