#pragma once

#include "reports/IRecordSink.h"
#include "reports/XlObjectModel.h"

#include <cstdint>
#include <string>

// The records on the first sheet of a new workbook of the spreadsheet application: the two file names
// in B1 and B2, the headings in row 4 with their grey, centred, small bold look and the column widths,
// one row per record from row 5 (the number in column A as a number, every other cell as text), then
// the alignments and number formats of the data columns, the table's borders, one row below the table
// the count, and the application shown. A call that fails ends the output: Error() gives the
// application's reason, and UnknownFailure() tells a failure that was no refused call (memory).
class CWorkbookSink : public IRecordSink
{
public:
    CWorkbookSink(IXlApplication& application, std::string strFirstPath, std::string strSecondPath);

    EMessage Question() const override { return EMessage::InterruptExcel; }
    bool Begin(const CRecordLook& look, const CDiscrepancyArray& records) override;
    bool Record(std::uint64_t number, const CDiscrepancy& record) override;
    bool Flush() override { return true; }
    bool End(std::uint64_t count) override;
    std::string Error() const override { return m_strError; }

    bool UnknownFailure() const { return m_bUnknownFailure; }

private:
    // Runs calls; false, with the failure kept, when one of them throws.
    template <class FCalls> bool Guarded(const FCalls& calls);
    void Put(int row, int column, CXlValue value);
    void FillHeadings();
    void FinishTable(std::uint64_t count);
    // Aligns a data column's rows 5 to last and, for a code column, gives them the radix's number format.
    void FormatColumn(char column, int alignment, bool bCodes, int last);

    IXlApplication& m_application;
    const std::string m_strFirstPath;
    const std::string m_strSecondPath;
    CRecordLook m_look;
    IXlWorksheet* m_pSheet = nullptr;
    IXlRange* m_pCells = nullptr;
    int m_nNextRow; // the sheet row of the next record
    std::string m_strError;
    bool m_bUnknownFailure = false;
};

// The text of a character cell: the report character, with a line feed written as "\n" and a carriage
// return as "\r", each in quotation marks.
std::string ExcelChar(std::uint8_t byte, bool bOem);
