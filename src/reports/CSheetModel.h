#pragma once

#include "reports/XlObjectModel.h"
#include "reports/XlRangeAddress.h"

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

// How one cell looks once every range format that reaches it has been applied.
struct CXlCellStyle
{
    int nColorIndex = kXlColorIndexNone;
    int nAlignment = kXlAlignGeneral;
    double dFontSize = 0; // 0: the workbook's default size
    bool bBold = false;
    std::string strNumberFormat; // empty: General
    // A continuous line on the cell's top, left, bottom and right side.
    std::array<bool, 4> arrBorders{};

    auto operator<=>(const CXlCellStyle&) const = default;
    bool operator==(const CXlCellStyle&) const = default;
};

enum : std::size_t
{
    kXlSideTop,
    kXlSideLeft,
    kXlSideBottom,
    kXlSideRight
};

// One worksheet as the automation calls left it: the values with their types, the range formats in the
// order they were applied, and the column widths. The file writer reads it row by row. Values are
// checked by the objects that record them; the model stores what it is given.
class CSheetModel
{
public:
    struct CFill
    {
        int nColorIndex;
    };
    struct CAlignment
    {
        int nAlignment;
    };
    struct CFontSize
    {
        double dPoints;
    };
    struct CBold
    {
        bool bBold;
    };
    struct CNumberFormat
    {
        std::string strFormat;
    };
    struct CBorderLine
    {
        int nIndex; // kXlEdgeLeft to kXlInsideHorizontal
        bool bLine;
    };
    using CFormat = std::variant<CFill, CAlignment, CFontSize, CBold, CNumberFormat, CBorderLine>;
    struct CRangeFormat
    {
        CXlRangeAddress range;
        CFormat format;
    };
    // A cell without a value holds std::monostate.
    using CCell = std::variant<std::monostate, std::string, double>;

    void SetValue(std::uint32_t row, std::uint32_t column, CCell value);
    void AddFormat(const CXlRangeAddress& range, CFormat format);
    void SetColumnWidth(std::uint32_t column, double width);

    // The value of a cell; std::monostate when it has none.
    const CCell& Value(std::uint32_t row, std::uint32_t column) const;
    CXlCellStyle StyleOf(std::uint32_t row, std::uint32_t column) const;
    // True when every cell of row a has the style of the cell of row b in the same column: the range
    // formats reach both rows alike (lets a writer work out the styles of a long table once).
    bool SameStyles(std::uint32_t a, std::uint32_t b) const;
    // The last row and column that hold a value or lie in a formatted range.
    std::uint32_t LastRow() const;
    std::uint32_t LastColumn() const;
    const std::map<std::uint32_t, double>& ColumnWidths() const { return m_columnWidths; }

private:
    std::vector<std::vector<CCell>> m_rows; // m_rows[row - 1][column - 1]
    std::uint32_t m_nLastColumn = 0;
    std::vector<CRangeFormat> m_formats;
    std::map<std::uint32_t, double> m_columnWidths;
};
