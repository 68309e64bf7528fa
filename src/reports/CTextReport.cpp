/*
 * Supplies the preamble, record lines and trailer of the plain text report, which the base class
 * puts in order. The record function is static and takes what it needs from its arguments, because
 * it runs on the threads that format ahead.
 */
#include "reports/CTextReport.h"

#include "document/EscapeName.h"
#include "reports/ReportFormat.h"
#include "reports/ReportLine.h"

namespace
{
constexpr std::size_t kNumberWidth = 8;
} // namespace

void CTextReport::AppendPreamble(CReportFile& file)
{
    std::string& out = file.Text();
    out += "File #1 - ";
    out += EscapeName(m_strFirstPath);
    out += '\n';
    file.EndPiece();
    out += "File #2 - ";
    out += EscapeName(m_strSecondPath);
    out += "\n\n";
    file.EndPiece();
    // The number's width plus the two blanks that AppendRecord puts after it, so the headings
    // start above the cells.
    AppendPadded(out, "Num.", kNumberWidth + 2);
    AppendReportHeadings(out, m_look);
    out += "\n\n";
    file.EndPiece();
}

void CTextReport::AppendRecord(std::string& out, std::uint64_t number, const CDiscrepancy& record,
                               const CRecordLook& look)
{
    AppendDecimal(out, number, kNumberWidth);
    out += "  ";
    AppendReportCells(out, record, look);
    out += '\n';
}

void CTextReport::AppendTrailer(CReportFile& file, std::uint64_t count)
{
    std::string& out = file.Text();
    out += "\nThe number of discrepancies found: ";
    // In an aligned store count includes gaps, so they are split off here.
    if (m_look.bAligned)
        out += AlignedCounts(m_look, count);
    else
        AppendDecimal(out, count);
    out += '\n';
    if (!m_look.strEndNote.empty())
    {
        out += m_look.strEndNote;
        out += '\n';
    }
    file.EndPiece();
}
