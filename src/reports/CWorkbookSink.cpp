/*
 * Fills a worksheet through the application's object model: Begin adds a workbook, hides the
 * application and writes the headings, Record fills one row, and End formats the table, adds the
 * summary and shows the application. Begin must succeed first, since it sets the sheet and cells
 * that the later calls use. The calls run inside Guarded, which turns an exception into a false
 * result. TableColumns decides the column order, and Record has to put its values in that same
 * order.
 */
#include "reports/CWorkbookSink.h"

#include "document/CountOfBytes.h"
#include "reports/ReportFormat.h"

#include <utility>
#include <vector>

namespace
{
// Rows 1 and 2 hold the paths and row 3 stays empty. The ranges in FillHeadings and FinishTable
// spell the heading row out as "A4", so they must change along with this constant.
constexpr int kHeadingRow = 4;
constexpr int kFirstDataRow = 5;
constexpr int kHeadingColorIndex = 15;
constexpr double kHeadingFontSize = 8;

// A column of the table: its heading and width, and how its data rows are aligned (column A, the number,
// keeps the application's alignment).
struct CColumn
{
    const char* pszHeading;
    double nWidth;
    int nAlignment;
    bool bCodes;
};

// The table's columns, left to right: the second address only when the records show two.
std::vector<CColumn> TableColumns(bool bTwoAddresses)
{
    std::vector<CColumn> columns = {{"Num.", 10, 0, false},
                                    {bTwoAddresses ? "Address #1" : "Address", 20, kXlAlignLeft, false},
                                    {"Code #1", 12, kXlAlignRight, true},
                                    {"Char. #1", 8, kXlAlignCenter, false},
                                    {"Code #2", 12, kXlAlignRight, true},
                                    {"Char. #2", 8, kXlAlignCenter, false}};
    // Index 4 is just before "Code #2", so the table becomes A to G instead of A to F and each
    // file's address stands left of its code.
    if (bTwoAddresses)
        columns.insert(columns.begin() + 4, {"Address #2", 20, kXlAlignLeft, false});
    return columns;
}

// The letter of the column at index (0 is A).
char ColumnLetter(std::size_t index)
{
    // Works for a single letter, so up to 26 columns; the table has at most seven.
    return static_cast<char>('A' + index);
}

// The format that shows a code of radix with its leading zeros.
const char* CodeFormat(int radix)
{
    switch (radix)
    {
    case 2:
        return "00000000";
    case 16:
        return "00";
    // Radix 8 and 10 both need three digits for a byte: 255 is 377 in octal.
    default:
        return "000";
    }
}
} // namespace

// A line feed or carriage return would break the line inside the cell, so it is shown as the
// visible text "\n" or "\r", quotes included. Other bytes keep the report's usual character.
std::string ExcelChar(std::uint8_t byte, bool bOem)
{
    std::string cell = FormatReportChar(byte, bOem);
    if (cell == "\n")
        return "\"\\n\"";
    if (cell == "\r")
        return "\"\\r\"";
    return cell;
}

// The row counter is set here and not in Begin, so one object fills one table.
CWorkbookSink::CWorkbookSink(IXlApplication& application, std::string strFirstPath, std::string strSecondPath)
    : m_application(application), m_strFirstPath(std::move(strFirstPath)),
      m_strSecondPath(std::move(strSecondPath)), m_nNextRow(kFirstDataRow)
{
}

// Runs the calls and reports whether they finished. A CXlError leaves its text in m_strError;
// anything else thrown sets m_bUnknownFailure, as there is no text to keep. Cells written before
// the exception stay as they are.
template <class FCalls> bool CWorkbookSink::Guarded(const FCalls& calls)
{
    try
    {
        calls();
        return true;
    }
    catch (const CXlError& failure)
    {
        m_strError = failure.what();
    }
    catch (...)
    {
        m_bUnknownFailure = true;
    }
    return false;
}

bool CWorkbookSink::Begin(const CRecordLook& look, const CDiscrepancyArray&)
{
    m_look = look;
    return Guarded(
        [this]
        {
            // Worksheets count from 1. The sheet and its cells are kept, so that later calls need
            // not walk down from the application again.
            m_pSheet = &m_application.Workbooks().Add().Worksheets().Item(1);
            m_pCells = &m_pSheet->Cells();
            m_application.PutVisible(false);
            FillHeadings();
        });
}

bool CWorkbookSink::Record(std::uint64_t number, const CDiscrepancy& record)
{
    return Guarded(
        [&]
        {
            // The row is taken before anything is written, so a record that fails midway still
            // uses it up.
            const int row = m_nNextRow++;
            int column = 1;
            // The cell takes a double, which is exact for numbers up to 2^53.
            Put(row, column++, static_cast<double>(number));
            Put(row, column++, FormatReportAddress(record.m_nFirstAddress));
            if (record.IsGap())
            {
                // The code cells say which file holds the gap's bytes and how many; no characters.
                const std::string bytes = CountOfBytesInDigits(record.GapLength());
                const bool bFirstHolds = record.m_eGap == EGap::InFirst;
                Put(row, column, bFirstHolds ? bytes : "gap");
                // Skips "Char. #1": the gap's first code cell is column 3, so the second address
                // goes to 5 and the second code cell to 6. This counts on the two-address layout,
                // which LookOf selects for an aligned comparison, the kind whose store holds gaps.
                column += 2;
                Put(row, column++, FormatReportAddress(record.m_nSecondAddress));
                Put(row, column, bFirstHolds ? "gap" : bytes);
                return;
            }
            Put(row, column++, FormatReportCode(record.m_nFirstByte, m_look.nRadix));
            Put(row, column++, ExcelChar(record.m_nFirstByte, m_look.bOem));
            // The same condition as in TableColumns, which keeps the values under their headings.
            if (m_look.bTwoAddresses)
                Put(row, column++, FormatReportAddress(record.m_nSecondAddress));
            Put(row, column++, FormatReportCode(record.m_nSecondByte, m_look.nRadix));
            Put(row, column, ExcelChar(record.m_nSecondByte, m_look.bOem));
        });
}

bool CWorkbookSink::End(std::uint64_t count)
{
    return Guarded(
        [this, count]
        {
            FinishTable(count);
            m_application.PutVisible(true);
        });
}

void CWorkbookSink::FillHeadings()
{
    Put(1, 2, "File #1 - " + m_strFirstPath);
    Put(2, 2, "File #2 - " + m_strSecondPath);
    const std::vector<CColumn> columns = TableColumns(m_look.bTwoAddresses);
    for (std::size_t i = 0; i < columns.size(); ++i)
        Put(kHeadingRow, static_cast<int>(i + 1), columns[i].pszHeading);
    // The last column's letter: F with one address, G with two, so the range is "A4:F4" or
    // "A4:G4".
    const std::string last{ColumnLetter(columns.size() - 1)};
    const std::unique_ptr<IXlRange> headings = m_pSheet->Range("A4:" + last + "4");
    headings->Interior().PutColorIndex(kHeadingColorIndex);
    headings->PutHorizontalAlignment(kXlAlignCenter);
    headings->Font().PutSize(kHeadingFontSize);
    headings->Font().PutBold(true);
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        const char letter = ColumnLetter(i);
        // A range such as "B:B" is the whole column.
        m_pSheet->Range(std::string{letter, ':', letter})->PutColumnWidth(columns[i].nWidth);
    }
}

// Runs after the last record, because its ranges reach down to the last row filled. Three records
// fill rows 5 to 7, so last is 7 and the summary goes to row 9, after an empty row. Without
// records last is 4, the heading row: the borders then enclose the headings alone and the summary
// goes to row 6.
void CWorkbookSink::FinishTable(std::uint64_t count)
{
    const int last = m_nNextRow - 1;
    const std::vector<CColumn> columns = TableColumns(m_look.bTwoAddresses);
    // Without rows (kiv-cli on files without discrepancies) there are no data columns to format.
    if (last >= kFirstDataRow)
        for (std::size_t i = 1; i < columns.size(); ++i)
            FormatColumn(ColumnLetter(i), columns[i].nAlignment, columns[i].bCodes, last);
    const std::unique_ptr<IXlRange> table =
        m_pSheet->Range("A4:" + std::string{ColumnLetter(columns.size() - 1)} + std::to_string(last));
    for (const int line :
         {kXlEdgeTop, kXlEdgeLeft, kXlEdgeRight, kXlEdgeBottom, kXlInsideHorizontal, kXlInsideVertical})
        table->Borders().Item(line).PutLineStyle(kXlContinuous);
    Put(last + 2, 2, "The number of discrepancies found:");
    Put(last + 2, 4, m_look.bAligned ? AlignedCounts(m_look, count) : std::to_string(count));
    if (!m_look.strEndNote.empty())
        Put(last + 3, 2, m_look.strEndNote);
}

// Rows and columns count from 1. An error leaves here as an exception, so callers must run inside
// Guarded.
void CWorkbookSink::Put(int row, int column, CXlValue value)
{
    m_pCells->Item(row, column)->PutValue2(std::move(value));
}

void CWorkbookSink::FormatColumn(char column, int alignment, bool bCodes, int last)
{
    // For column C and a last row of 7 this is "C5:C7", which leaves the heading's own format
    // alone.
    const std::unique_ptr<IXlRange> range = m_pSheet->Range(
        std::string{column} + std::to_string(kFirstDataRow) + ':' + column + std::to_string(last));
    range->PutHorizontalAlignment(alignment);
    // Code columns alone get a number format, chosen by the radix that Record used for their text.
    if (bCodes)
        range->PutNumberFormat(CodeFormat(m_look.nRadix));
}
