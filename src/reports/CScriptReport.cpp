#include "reports/CScriptReport.h"

#include <cinttypes>
#include <cstdio>

namespace
{
void AppendLine(std::string& out, char cKind, std::uint64_t nFirst, std::uint64_t nSecond,
                std::uint64_t nCount)
{
    // The longest line is 57 characters: the kind, three blanks, two addresses of 16 digits, a
    // count of 20 and the line feed.
    char line[64];
    std::snprintf(line, sizeof line, "%c %" PRIX64 " %" PRIX64 " %" PRIu64 "\n", cKind, nFirst, nSecond,
                  nCount);
    out += line;
}

// Whether next is the discrepancy right after record, in both files.
bool Follows(const CDiscrepancy& record, const CDiscrepancy& next)
{
    return !record.IsGap() && !next.IsGap() && next.m_nFirstAddress == record.m_nFirstAddress + 1 &&
           next.m_nSecondAddress == record.m_nSecondAddress + 1;
}
} // namespace

// A run that stopped before the end of its ranges: "? X Y", from X of the first file and Y of the second
// nothing was compared.
void CScriptReport::AppendTrailer(CReportFile& file, std::uint64_t)
{
    if (!m_look.end.StoppedEarly())
        return;
    char line[48];
    std::snprintf(line, sizeof line, "? %" PRIX64 " %" PRIX64 "\n", m_look.end.nFirstNext,
                  m_look.end.nSecondNext);
    file.Text() += line;
    file.EndPiece();
}

void CScriptReport::AppendRecord(std::string& out, std::uint64_t number, const CDiscrepancy& record,
                                 const CRecordLook& look)
{
    if (record.IsGap())
    {
        AppendLine(out, record.m_eGap == EGap::InFirst ? '-' : '+', record.m_nFirstAddress,
                   record.m_nSecondAddress, record.GapLength());
        return;
    }
    const CDiscrepancyArray& records = *look.pRecords;
    const std::size_t at = static_cast<std::size_t>(number - 1);
    // For discrepancies at 10, 11 and 12 in both files, the first yields "! 10 10 3" and the other
    // two end here without text.
    if (at > 0 && Follows(records[at - 1], record))
        return;
    std::size_t end = at + 1;
    while (end < records.size() && Follows(records[end - 1], records[end]))
        ++end;
    AppendLine(out, '!', record.m_nFirstAddress, record.m_nSecondAddress, end - at);
}
