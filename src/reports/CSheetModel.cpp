/*
 * Keeps a worksheet as values plus a list of range formats, and works out a cell's look when
 * asked. SetValue() grows the rows as needed, while AddFormat() just appends to the list.
 * StyleOf() replays that list in order, so a later format overrides an earlier one for the same
 * property. SameStyles() compares how the ranges reach two rows without building any style.
 */
#include "reports/CSheetModel.h"

#include <algorithm>

namespace
{
// Joins several lambdas into one callable, so that std::visit picks the one for the format's type.
template <class... Fs> struct COverloaded : Fs...
{
    using Fs::operator()...;
};
template <class... Fs> COverloaded(Fs...) -> COverloaded<Fs...>;

// The sides of cell (row, column) that a line of the range's borders draws: the edges on the range's
// outer cells, the inside lines between its cells.
void ApplyBorderLine(CXlCellStyle& style, const CXlRangeAddress& range, std::uint32_t row,
                     std::uint32_t column, const CSheetModel::CBorderLine& line)
{
    // Sides the line does not reach keep what earlier formats gave them; a side it does reach is
    // overwritten, also with false.
    auto set = [&](std::size_t side, bool bApplies)
    {
        if (bApplies)
            style.arrBorders[side] = line.bLine;
    };
    switch (line.nIndex)
    {
    case kXlEdgeTop:
        set(kXlSideTop, row == range.nFirstRow);
        break;
    case kXlEdgeBottom:
        set(kXlSideBottom, row == range.nLastRow);
        break;
    case kXlEdgeLeft:
        set(kXlSideLeft, column == range.nFirstColumn);
        break;
    case kXlEdgeRight:
        set(kXlSideRight, column == range.nLastColumn);
        break;
    // An inside line belongs to both cells it parts. In rows 4 to 6, row 4 gets a bottom line, row
    // 5 both and row 6 a top line; a range of one row gets none.
    case kXlInsideHorizontal:
        set(kXlSideTop, row > range.nFirstRow);
        set(kXlSideBottom, row < range.nLastRow);
        break;
    case kXlInsideVertical:
        set(kXlSideLeft, column > range.nFirstColumn);
        set(kXlSideRight, column < range.nLastColumn);
        break;
    default:
        break;
    }
}
} // namespace

// Rows and columns count from 1; a 0 would wrap in the index arithmetic below.
void CSheetModel::SetValue(std::uint32_t row, std::uint32_t column, CCell value)
{
    if (m_rows.size() < row)
        m_rows.resize(row);
    std::vector<CCell>& cells = m_rows[row - 1];
    if (cells.size() < column)
    {
        // Rows are mostly filled from left to right: one allocation for the width of the table so far.
        cells.reserve(std::max(column, m_nLastColumn));
        cells.resize(column);
    }
    cells[column - 1] = std::move(value);
    m_nLastColumn = std::max(m_nLastColumn, column);
}

void CSheetModel::AddFormat(const CXlRangeAddress& range, CFormat format)
{
    m_formats.push_back({range, std::move(format)});
}

void CSheetModel::SetColumnWidth(std::uint32_t column, double width)
{
    m_columnWidths[column] = width;
}

const CSheetModel::CCell& CSheetModel::Value(std::uint32_t row, std::uint32_t column) const
{
    // Static, because the function returns a reference that must outlive the call.
    static const CCell kEmpty;
    if (row > m_rows.size() || column > m_rows[row - 1].size())
        return kEmpty;
    return m_rows[row - 1][column - 1];
}

CXlCellStyle CSheetModel::StyleOf(std::uint32_t row, std::uint32_t column) const
{
    CXlCellStyle style;
    for (const CRangeFormat& applied : m_formats)
    {
        if (!applied.range.Contains(row, column))
            continue;
        std::visit(COverloaded{[&](const CFill& fill) { style.nColorIndex = fill.nColorIndex; },
                               [&](const CAlignment& alignment) { style.nAlignment = alignment.nAlignment; },
                               [&](const CFontSize& size) { style.dFontSize = size.dPoints; },
                               [&](const CBold& bold) { style.bBold = bold.bBold; },
                               [&](const CNumberFormat& format) { style.strNumberFormat = format.strFormat; },
                               [&](const CBorderLine& line)
                               { ApplyBorderLine(style, applied.range, row, column, line); }},
                   applied.format);
    }
    return style;
}

// Compares positions, not resulting styles, so false may also come back for rows that look alike.
bool CSheetModel::SameStyles(std::uint32_t a, std::uint32_t b) const
{
    // Where a row lies for a range: outside, or inside and whether on its first and its last row. The
    // styles depend on the row through nothing else.
    const auto place = [](const CXlRangeAddress& range, std::uint32_t row)
    {
        if (row < range.nFirstRow || row > range.nLastRow)
            return 0;
        // Gives 1 for a middle row, 2 for the first, 3 for the last and 4 for a range of one row.
        // For rows 5 to 100, rows 6 and 50 both give 1 and match, while row 5 gives 2 because an
        // edge line may apply to it.
        return 1 + (row == range.nFirstRow ? 1 : 0) + (row == range.nLastRow ? 2 : 0);
    };
    for (const CRangeFormat& applied : m_formats)
        if (place(applied.range, a) != place(applied.range, b))
            return false;
    return true;
}

std::uint32_t CSheetModel::LastRow() const
{
    std::uint32_t last = static_cast<std::uint32_t>(m_rows.size());
    // A formatted range can reach below the last value, and its cells count even when empty.
    for (const CRangeFormat& applied : m_formats)
        last = std::max(last, applied.range.nLastRow);
    return last;
}

std::uint32_t CSheetModel::LastColumn() const
{
    std::uint32_t last = m_nLastColumn;
    for (const CRangeFormat& applied : m_formats)
        last = std::max(last, applied.range.nLastColumn);
    return last;
}
