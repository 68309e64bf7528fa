#include "reports/CScriptReport.h"

#include <cinttypes>
#include <cstdio>

void CScriptReport::AppendLine(CReportFile& file, char cKind, std::uint64_t nFirst, std::uint64_t nSecond,
                               std::uint64_t nCount)
{
    char line[64];
    std::snprintf(line, sizeof line, "%c %" PRIX64 " %" PRIX64 " %" PRIu64 "\n", cKind, nFirst, nSecond,
                  nCount);
    file.Text() += line;
    file.EndPiece();
}

void CScriptReport::AppendRun(CReportFile& file)
{
    if (m_nRun != 0)
        AppendLine(file, '!', m_nRunFirst, m_nRunSecond, m_nRun);
    m_nRun = 0;
}

void CScriptReport::AppendRecord(CReportFile& file, std::uint64_t, const CDiscrepancy& record)
{
    if (!record.IsGap() && m_nRun != 0 && record.m_nFirstAddress == m_nRunFirst + m_nRun &&
        record.m_nSecondAddress == m_nRunSecond + m_nRun)
    {
        ++m_nRun;
        return;
    }
    AppendRun(file);
    if (record.IsGap())
    {
        AppendLine(file, record.m_eGap == EGap::InFirst ? '-' : '+', record.m_nFirstAddress,
                   record.m_nSecondAddress, record.GapLength());
        return;
    }
    m_nRunFirst = record.m_nFirstAddress;
    m_nRunSecond = record.m_nSecondAddress;
    m_nRun = 1;
}

void CScriptReport::AppendTrailer(CReportFile& file, std::uint64_t)
{
    AppendRun(file);
}
