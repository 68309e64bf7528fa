#include "reports/CReportSink.h"

bool CReportSink::Begin(const CRecordLook& look)
{
    m_look = look;
    AppendPreamble(m_file);
    return m_file.Flush();
}

bool CReportSink::Record(std::uint64_t number, const CDiscrepancy& record)
{
    AppendRecord(m_file, number, record);
    return !m_file.Failed();
}

bool CReportSink::End(std::uint64_t count)
{
    AppendTrailer(m_file, count);
    return m_file.Flush();
}
