/*
 * Writes the heading once and then one line per record, whose fields follow the heading's column
 * order. AppendRecord is static and takes the look as a parameter, so it needs no report object.
 */
#include "reports/CCsvReport.h"

#include "reports/ReportFormat.h"

void CCsvReport::AppendPreamble(CReportFile& file)
{
    // Six columns with two addresses, five with one; AppendRecord has to make the same choice.
    file.Text() += m_look.bTwoAddresses ? "Address #1;Code #1;Char. #1;Address #2;Code #2;Char. #2\n"
                                        : "Address;Code #1;Char. #1;Code #2;Char. #2\n";
    file.EndPiece();
}

void CCsvReport::AppendRecord(std::string& out, std::uint64_t, const CDiscrepancy& record,
                              const CRecordLook& look)
{
    const auto appendCodeAndChar = [&](std::uint8_t byte)
    {
        AppendReportCode(out, byte, look.nRadix);
        out += ';';
        // Built apart from out so that escaping sees this one character and not the separators
        // around it.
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
    out += '\n';
}

void CCsvReport::AppendTrailer(CReportFile&, std::uint64_t) {}
