#pragma once

#include "compare/CDiscrepancy.h"
#include "reports/IReportForm.h"
#include "reports/XlObjectModel.h"

#include <cstdint>
#include <string>

// The discrepancies on the first sheet of a new workbook: the two file names in B1 and B2, the headings
// in row 4 with their grey, centred, small bold look and the column widths, one row per record from
// row 5 (the number in column A as a number, every other cell as text), then the alignments and number
// formats of the data columns, the table's borders and, one row below the table, the count. Every call
// may throw CXlError.
class CExcelSheet
{
public:
    // Adds the workbook and takes its first sheet; hides the application while it is filled.
    CExcelSheet(IXlApplication& application, CReportLook look);

    // The titles, the headings and their formats, the column widths.
    void Begin();
    // The next data row; number is the record's 1-based position in the store.
    void AddRecord(std::uint64_t number, const CDiscrepancy& record);
    // Formats the rows added and states count, the number of records in the store, below them.
    void Finish(std::uint64_t count);

private:
    void Put(int row, int column, CXlValue value);
    // Aligns a data column's rows 5 to last and, for a code column, gives them the radix's number format.
    void FormatColumn(char column, int alignment, bool bCodes, int last);

    CReportLook m_look;
    IXlWorksheet& m_sheet;
    IXlRange& m_cells;
    int m_nNextRow; // the sheet row of the next record
};

// The text of a character cell: the report character, with a line feed written as "\n" and a carriage
// return as "\r", each in quotation marks.
std::string ExcelChar(std::uint8_t byte, bool bOem);
