/*
 * Keeps a workbook in memory behind the spreadsheet object model and writes it out when the
 * application is shown. A caller goes from the book to its worksheet and then to ranges; fonts,
 * interiors and borders refer back to their range and record through its Format. Values, widths
 * and formats end in the one CSheetModel the worksheet owns, and a refused argument throws
 * CXlError before anything is recorded. Add must come before the sheet is asked for, and a
 * workbook must exist before PutVisible has anything to write.
 */
#include "reports/CXlsxApplication.h"

#include "reports/CSheetModel.h"
#include "reports/XlPalette.h"
#include "reports/XlRangeAddress.h"
#include "reports/XlsxWorkbookFile.h"

#include <cmath>
#include <cstdint>

namespace
{
// The longest text a cell takes, in bytes of UTF-8.
constexpr std::size_t kMaxCellText = 32767;
constexpr double kMaxFontSize = 409;
constexpr double kMaxColumnWidth = 255;
// The values callers pass in for alignments and for the automatic colour. PutHorizontalAlignment
// and PutColorIndex translate them, so the sheet model receives the kXlAlign and kXlColorIndexNone
// forms instead.
constexpr int kXlColorIndexAutomatic = -4105;
constexpr int kXlHAlignLeft = -4131;
constexpr int kXlHAlignCenter = -4108;
constexpr int kXlHAlignRight = -4152;

// Refuse("Size", "Font") throws "Unable to set the Size property of the Font class". Being
// noreturn, it lets callers use it as a guard and carry on below with a checked value.
[[noreturn]] void Refuse(const std::string& property, const std::string& object)
{
    throw CXlError("Unable to set the " + property + " property of the " + object + " class");
}

// The range holds its interior, font and borders by value while they refer back to it, so their
// classes come first and the bodies that call the range follow it.
class CRange;

class CInterior : public IXlInterior
{
public:
    explicit CInterior(CRange& range) : m_range(range) {}
    void PutColorIndex(int index) override;

private:
    CRange& m_range;
};

class CFont : public IXlFont
{
public:
    explicit CFont(CRange& range) : m_range(range) {}
    void PutSize(double points) override;
    void PutBold(bool bold) override;

private:
    CRange& m_range;
};

class CBorder : public IXlBorder
{
public:
    CBorder(CRange& range, int index) : m_range(range), m_nIndex(index) {}
    void PutLineStyle(int style) override;

private:
    CRange& m_range;
    int m_nIndex;
};

class CBorders : public IXlBorders
{
public:
    explicit CBorders(CRange& range) : m_range(range) {}
    IXlBorder& Item(int index) override;

private:
    CRange& m_range;
    // One slot for each index from kXlEdgeLeft to kXlInsideHorizontal, filled by Item on first
    // use. A border once handed out stays at its address for as long as the range lives.
    std::unique_ptr<CBorder> m_pItems[kXlInsideHorizontal - kXlEdgeLeft + 1];
};

class CRange : public IXlRange
{
public:
    CRange(CSheetModel& sheet, const CXlRangeAddress& address)
        : m_sheet(sheet), m_address(address), m_interior(*this), m_font(*this), m_borders(*this)
    {
    }

    std::unique_ptr<IXlRange> Item(int row, int column) override
    {
        // Positions are 1-based from the range's first cell: in a range starting at row 5, column
        // 3, Item(2, 1) is row 5 + 2 - 1 = 6, column 3. The sum is made in 64 bits so that an
        // extreme argument cannot overflow before the check.
        const std::int64_t r = std::int64_t{m_address.nFirstRow} + row - 1;
        const std::int64_t c = std::int64_t{m_address.nFirstColumn} + column - 1;
        // Only the sheet's limits count here; a cell beyond the range's own last row or column is
        // accepted.
        if (r < 1 || r > kXlMaxRow || c < 1 || c > kXlMaxColumn)
            throw CXlError("The cell (" + std::to_string(row) + ", " + std::to_string(column) +
                           ") lies outside the sheet");
        const auto rr = static_cast<std::uint32_t>(r);
        const auto cc = static_cast<std::uint32_t>(c);
        return std::make_unique<CRange>(m_sheet, CXlRangeAddress{rr, cc, rr, cc});
    }

    void PutValue2(CXlValue value) override
    {
        CellsOnly("Value2");
        CSheetModel::CCell cell;
        if (auto* text = std::get_if<std::string>(&value))
        {
            if (text->size() > kMaxCellText)
                throw CXlError("A cell takes at most 32767 characters");
            cell = std::move(*text);
        }
        else
        {
            const double number = std::get<double>(value);
            // Infinity and NaN are refused here, before a cell changes.
            if (!std::isfinite(number))
                Refuse("Value2", "Range");
            cell = number;
        }
        // A single cell can take the text by move. A larger range needs its own copy for each
        // cell, so the loop below passes the value unmoved.
        if (m_address.nFirstRow == m_address.nLastRow && m_address.nFirstColumn == m_address.nLastColumn)
        {
            m_sheet.SetValue(m_address.nFirstRow, m_address.nFirstColumn, std::move(cell));
            return;
        }
        for (std::uint32_t row = m_address.nFirstRow; row <= m_address.nLastRow; ++row)
            for (std::uint32_t column = m_address.nFirstColumn; column <= m_address.nLastColumn; ++column)
                m_sheet.SetValue(row, column, cell);
    }

    // The reference points into this range, so the caller must keep the range alive while using
    // it; the same holds for Font and Borders.
    IXlInterior& Interior() override { return m_interior; }

    void PutHorizontalAlignment(int alignment) override
    {
        // The negative constants are mapped to the small kXlAlign values. A value already between
        // kXlAlignGeneral and kXlAlignRight passes unchanged, and anything else is refused.
        switch (alignment)
        {
        case kXlHAlignLeft:
            alignment = kXlAlignLeft;
            break;
        case kXlHAlignCenter:
            alignment = kXlAlignCenter;
            break;
        case kXlHAlignRight:
            alignment = kXlAlignRight;
            break;
        default:
            if (alignment < kXlAlignGeneral || alignment > kXlAlignRight)
                Refuse("HorizontalAlignment", "Range");
        }
        Format("HorizontalAlignment", CSheetModel::CAlignment{alignment});
    }

    IXlFont& Font() override { return m_font; }

    void PutColumnWidth(double width) override
    {
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too.
        if (!(width >= 0 && width <= kMaxColumnWidth))
            Refuse("ColumnWidth", "Range");
        for (std::uint32_t column = m_address.nFirstColumn; column <= m_address.nLastColumn; ++column)
            m_sheet.SetColumnWidth(column, width);
    }

    void PutNumberFormat(const std::string& format) override
    {
        if (format.empty() || format.size() > 255)
            Refuse("NumberFormat", "Range");
        Format("NumberFormat", CSheetModel::CNumberFormat{format});
    }

    IXlBorders& Borders() override { return m_borders; }

    // Records a format of the range's cells.
    void Format(const char* property, CSheetModel::CFormat format)
    {
        // Fill, font, border, alignment and number format all pass through here, which makes this
        // the one place that keeps them off whole columns. The format is stored once with the
        // range's address.
        CellsOnly(property);
        m_sheet.AddFormat(m_address, std::move(format));
    }

private:
    // Whole columns take a width only: their other properties would reach a million cells each.
    void CellsOnly(const char* property) const
    {
        if (IsWholeColumns(m_address))
            Refuse(property, "Range");
    }

    CSheetModel& m_sheet;
    CXlRangeAddress m_address;
    CInterior m_interior;
    CFont m_font;
    CBorders m_borders;
};

void CInterior::PutColorIndex(int index)
{
    // Automatic is recorded as no fill, so the palette check below has a single exception to
    // allow.
    if (index == kXlColorIndexAutomatic)
        index = kXlColorIndexNone;
    if (index != kXlColorIndexNone && !XlPaletteColor(index))
        Refuse("ColorIndex", "Interior");
    m_range.Format("ColorIndex", CSheetModel::CFill{index});
}

void CFont::PutSize(double points)
{
    // Negated for the same reason as the column width: NaN must fail.
    if (!(points >= 1 && points <= kMaxFontSize))
        Refuse("Size", "Font");
    m_range.Format("Size", CSheetModel::CFontSize{points});
}

void CFont::PutBold(bool bold)
{
    m_range.Format("Bold", CSheetModel::CBold{bold});
}

void CBorder::PutLineStyle(int style)
{
    if (style != kXlContinuous && style != kXlLineStyleNone)
        Refuse("LineStyle", "Border");
    // Removing a line is recorded as well, with false, and not skipped.
    m_range.Format("LineStyle", CSheetModel::CBorderLine{m_nIndex, style == kXlContinuous});
}

IXlBorder& CBorders::Item(int index)
{
    // This check also guards the array access below, whose slots start at kXlEdgeLeft.
    if (index < kXlEdgeLeft || index > kXlInsideHorizontal)
        throw CXlError("Invalid index.");
    std::unique_ptr<CBorder>& item = m_pItems[index - kXlEdgeLeft];
    if (!item)
        item = std::make_unique<CBorder>(m_range, index);
    return *item;
}

class CWorksheet : public IXlWorksheet
{
public:
    // The range behind Cells starts at row 1, column 1, so its Item takes plain sheet coordinates.
    CWorksheet() : m_cells(m_sheet, CXlRangeAddress{1, 1, kXlMaxRow, kXlMaxColumn}) {}

    IXlRange& Cells() override { return m_cells; }

    std::unique_ptr<IXlRange> Range(const std::string& address) override
    {
        const std::optional<CXlRangeAddress> range = ParseXlRangeAddress(address);
        if (!range)
            throw CXlError("The range \"" + address + "\" is not valid");
        return std::make_unique<CRange>(m_sheet, *range);
    }

    const CSheetModel& Sheet() const { return m_sheet; }

private:
    // Declared before m_cells, which keeps a reference to it. Ranges returned by Range refer to it
    // too and must not outlive the worksheet.
    CSheetModel m_sheet;
    CRange m_cells;
};
} // namespace

// One object plays the workbook collection, the workbook and its sheet list, so Add and Worksheets
// simply return it under another interface.
class CXlsxApplication::CBook : public IXlWorkbooks, public IXlWorkbook, public IXlSheets
{
public:
    IXlWorkbook& Add() override
    {
        if (m_bAdded)
            throw CXlError("This application holds one workbook");
        m_bAdded = true;
        return *this;
    }
    IXlSheets& Worksheets() override { return *this; }
    IXlWorksheet& Item(int index) override
    {
        // Sheets count from 1, and even the first one is refused until Add has been called.
        if (!m_bAdded || index != 1)
            throw CXlError("Invalid index.");
        return m_worksheet;
    }

    bool Added() const { return m_bAdded; }
    const CSheetModel& Sheet() const { return m_worksheet.Sheet(); }

private:
    bool m_bAdded = false;
    CWorksheet m_worksheet;
};

CXlsxApplication::CXlsxApplication(std::string path, bool bNewFile)
    : m_strPath(std::move(path)), m_bNewFile(bNewFile), m_pBook(std::make_unique<CBook>())
{
}

// Defined here, where CBook is complete, because unique_ptr needs the whole type to delete it.
CXlsxApplication::~CXlsxApplication() = default;

IXlWorkbooks& CXlsxApplication::Workbooks()
{
    return *m_pBook;
}

void CXlsxApplication::PutVisible(bool visible)
{
    // Hiding, showing again after a successful write, and showing without a workbook all do
    // nothing.
    if (!visible || m_bWritten || !m_pBook->Added())
        return;
    WriteXlsxWorkbook(m_strPath, m_pBook->Sheet(), m_bNewFile);
    // Set only after the write has returned: if it throws, the flag stays false and a later call
    // tries again.
    m_bWritten = true;
}
