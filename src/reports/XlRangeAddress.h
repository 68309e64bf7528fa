#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A rectangle of cells, rows and columns counted from 1, both ends included.
struct CXlRangeAddress
{
    std::uint32_t nFirstRow = 1;
    std::uint32_t nFirstColumn = 1;
    std::uint32_t nLastRow = 1;
    std::uint32_t nLastColumn = 1;

    bool Contains(std::uint32_t row, std::uint32_t column) const
    {
        return row >= nFirstRow && row <= nLastRow && column >= nFirstColumn && column <= nLastColumn;
    }
    bool operator==(const CXlRangeAddress&) const = default;
};

// The size of a sheet.
constexpr std::uint32_t kXlMaxRow = 1048576;
constexpr std::uint32_t kXlMaxColumn = 16384;

// A cell ("B5"), a range of cells ("A4:F9", either corner first) or whole columns ("A:A", "A:G"), letters
// in either case; empty when the text is none of these or lies outside the sheet.
std::optional<CXlRangeAddress> ParseXlRangeAddress(std::string_view text);

// True when the range covers whole columns.
inline bool IsWholeColumns(const CXlRangeAddress& range)
{
    return range.nFirstRow == 1 && range.nLastRow == kXlMaxRow;
}
