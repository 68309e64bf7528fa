/*
 * Drives a report from preamble to trailer, with the record texts prepared on other threads and
 * written in the order Record() is called. Begin() must come first, as it creates the formatter
 * that Record() reads from.
 */
#include "reports/CReportSink.h"

#include <cerrno>
#include <cstring>

bool CReportSink::Begin(const CRecordLook& look, const CDiscrepancyArray& records)
{
    // Set before the preamble, which may use it, and before the workers start reading it.
    m_look = look;
    AppendPreamble(m_file);
    if (!Written(m_file.Flush()))
        return false;
    const FnAppendRecord fnAppend = RecordFormat();
    // The workers hold references to records and to this sink's look, so both must stay unchanged
    // until End() stops them.
    m_ahead =
        std::make_unique<CFormatAhead>(records.size(), m_nThreads,
                                       [this, fnAppend, &records](std::uint64_t nRecord, std::string& out)
                                       { fnAppend(out, nRecord + 1, records[nRecord], m_look); });
    return true;
}

bool CReportSink::Record(std::uint64_t number, const CDiscrepancy&)
{
    m_file.Text() += m_ahead->Text(number - 1);
    m_file.EndPiece();
    return Written(!m_file.Failed());
}

bool CReportSink::End(std::uint64_t count)
{
    m_ahead.reset(); // its workers stop before the end is written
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
