/*
 * Collects writes as runs over one shared byte string.
 */
#include "patch/CRecordedWrites.h"

bool CRecordedWrites::Add(std::uint64_t offset, std::string_view bytes)
{
    const bool bJoined = !m_runs.empty() && m_runs.back().nOffset + m_runs.back().nLength == offset;
    const std::size_t runs = m_runs.size() + (bJoined ? 0 : 1);
    // Tested before anything changes, so a refusal leaves the earlier runs intact; a joined write
    // costs no new run.
    if (runs * sizeof(CRun) + m_strBytes.size() + bytes.size() > m_nMaxBytes)
        return false;
    if (bJoined)
        m_runs.back().nLength += bytes.size();
    else
        m_runs.push_back({offset, bytes.size()});
    m_strBytes += bytes;
    return true;
}
