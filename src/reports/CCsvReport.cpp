#include "reports/CCsvReport.h"

#include "reports/ReportFormat.h"

void CCsvReport::AppendPreamble(CReportFile& file)
{
    file.Text() += m_look.bAligned ? "Address #1;Code #1;Char. #1;Address #2;Code #2;Char. #2;Gap #1;Gap #2\n"
                   : m_look.bTwoAddresses ? "Address #1;Code #1;Char. #1;Address #2;Code #2;Char. #2\n"
                                          : "Address;Code #1;Char. #1;Code #2;Char. #2\n";
    file.EndPiece();
}

namespace
{
// A gap: both addresses, no codes or characters, and its length in the column of the file that holds it.
void AppendGap(std::string& out, const CDiscrepancy& record)
{
    AppendReportAddress(out, record.m_nFirstAddress);
    out += ";;;";
    AppendReportAddress(out, record.m_nSecondAddress);
    out += ";;;";
    if (record.m_eGap == EGap::InSecond)
        out += ';';
    AppendDecimal(out, record.GapLength());
    if (record.m_eGap == EGap::InFirst)
        out += ';';
    out += '\n';
}
} // namespace

void CCsvReport::AppendRecord(std::string& out, std::uint64_t, const CDiscrepancy& record,
                              const CRecordLook& look)
{
    if (record.IsGap())
        return AppendGap(out, record);
    const auto appendCodeAndChar = [&](std::uint8_t byte)
    {
        AppendReportCode(out, byte, look.nRadix);
        out += ';';
        std::string strCell; // a character or two: no allocation
        AppendReportChar(strCell, byte, look.bOem);
        AppendEscapedCsvChar(out, strCell);
    };
    AppendReportAddress(out, record.m_nFirstAddress);
    out += ';';
    appendCodeAndChar(record.m_nFirstByte);
    out += ';';
    if (look.bTwoAddresses)
    {
        AppendReportAddress(out, record.m_nSecondAddress);
        out += ';';
    }
    appendCodeAndChar(record.m_nSecondByte);
    if (look.bAligned)
        out += ";;";
    out += '\n';
}

// A run that did not complete: one more line, a single quoted cell, after the rows.
void CCsvReport::AppendTrailer(CReportFile& file, std::uint64_t)
{
    if (m_look.strEndNote.empty())
        return;
    std::string& out = file.Text();
    out += '"';
    for (const char c : m_look.strEndNote)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    out += "\"\n";
    file.EndPiece();
}
