#include "reports/CReportSink.h"

#include <cerrno>
#include <cstring>

bool CReportSink::Begin(const CRecordLook& look)
{
    m_look = look;
    AppendPreamble(m_file);
    return Written(m_file.Flush());
}

bool CReportSink::Record(std::uint64_t number, const CDiscrepancy& record)
{
    AppendRecord(m_file, number, record);
    return Written(!m_file.Failed());
}

bool CReportSink::End(std::uint64_t count)
{
    AppendTrailer(m_file, count);
    return Written(m_file.Flush());
}

std::string CReportSink::Error() const
{
    return m_nErrno != 0 ? std::strerror(m_nErrno) : std::string();
}

bool CReportSink::Written(bool bWritten)
{
    if (!bWritten && m_nErrno == 0)
        m_nErrno = errno;
    return bWritten;
}
