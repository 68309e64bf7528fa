/*
 * Compares two opened files block by block and leaves the records, rows and summary with the
 * shared state and its host. Run first fixes the start of each file and the common length, then
 * loops: read a block of both files, scan it, merge the result, show new rows, report progress and
 * look for Esc. The counters of compared positions and counted differences start at 0 and only
 * grow, so an object serves for one run. A read error resets the state, while a reached limit or
 * an interruption still leads to the summary.
 */
#include "compare/CComparisonRun.h"

#include "compare/CComparisonState.h"
#include "compare/CLongOperation.h"
#include "compare/GroupThousands.h"
#include "compare/ScanBlock.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr int kCountMode = 1;
}

CComparisonRun::CComparisonRun(CComparisonState& state) : m_state(state) {}

void CComparisonRun::Run()
{
    // Positioning may ask or fail, so it precedes the operation: turning back here leaves no
    // progress bar or busy flag to undo.
    if (!Position())
        return;
    CHost& host = m_state.Host();
    CLongOperation operation(m_state, "Press Esc key to interrupt a process");
    m_firstBuffer.resize(kCompareBlockSize);
    m_secondBuffer.resize(kCompareBlockSize);
    const CResolvedSettings& s = m_state.m_settings;
    if (!CountOnly())
        m_state.m_arrDiscrepancies.reserve(std::min(s.m_nMaxDiscrepancies, m_nTotal));
    host.SetRunMode(true);
    const bool bCompleted = CompareBlocks(operation);
    host.SetStatusText(0, std::string());
    m_firstBuffer = {};
    m_secondBuffer = {};
    if (bCompleted)
        Finish();
    else
        host.SetRunMode(false);
    // Finish has shown its message box with the busy flag still set, so commands that check the
    // flag were refused until now.
    operation.End();
}

bool CComparisonRun::Position()
{
    CComparisonState& st = m_state;
    const CResolvedSettings& s = st.m_settings;
    if (!s.m_bAdditional)
    {
        // Any answer but Yes closes both files through ResetState. With sizes 1000 and 400 and a
        // Yes, the total is 400 and the second file governs; equal sizes leave the first
        // governing.
        if (st.m_nFirstSize != st.m_nSecondSize &&
            st.Host().MessageBox(
                "Files of various sizes!\nCompare according to the length of the smallest file?", "Kiv",
                EButtons::YesNo, EIcon::Question) != EAnswer::Yes)
        {
            st.ResetState();
            return false;
        }
        m_bSecondGoverns = st.m_nSecondSize < st.m_nFirstSize;
        m_nTotal = std::min(st.m_nFirstSize, st.m_nSecondSize);
        return true;
    }
    std::uint64_t nFirstRemaining = 0;
    std::uint64_t nSecondRemaining = 0;
    if (!PositionFile(s.m_nFirstStartMode, s.m_nFirstStart, st.m_nFirstSize, st.m_strFirstPath,
                      st.m_hFirstFile, m_nFirstStart, nFirstRemaining) ||
        !PositionFile(s.m_nSecondStartMode, s.m_nSecondStart, st.m_nSecondSize, st.m_strSecondPath,
                      st.m_hSecondFile, m_nSecondStart, nSecondRemaining))
        return false;
    m_bSecondGoverns = nSecondRemaining < nFirstRemaining;
    m_nTotal = std::min(nFirstRemaining, nSecondRemaining);
    if (s.m_nCountMode == 0)
        m_nTotal = std::min(m_nTotal, s.m_nByteCount);
    return true;
}

// The start lies inside the file as opened; it must still lie inside the file as it is now.
bool CComparisonRun::PositionFile(int nStartMode, std::uint64_t nValue, std::uint64_t nSize,
                                  const std::string& path, const CReadFile& file, std::uint64_t& nStart,
                                  std::uint64_t& nRemaining)
{
    // With size 1000 and value 200, mode 1 counts from the end: start 800, 200 bytes remaining.
    // Other modes start at 200 with 800 remaining. The value must not exceed the size, or the
    // unsigned subtraction wraps.
    nStart = nStartMode == 1 ? nSize - nValue : nValue;
    nRemaining = nSize - nStart;
    const std::int64_t nNow = file.CurrentSize();
    if (nNow < 0 || nStart > static_cast<std::uint64_t>(nNow))
    {
        m_state.Host().MessageBox("Invalid shift for file " + path, "Error Reading File", EButtons::Ok,
                                  EIcon::Stop);
        return false;
    }
    return true;
}

bool CComparisonRun::CompareBlocks(CLongOperation& operation)
{
    while (m_nCompared < m_nTotal)
    {
        // The last block may be shorter: a total of 300,000 gives blocks of 131,072, 131,072 and
        // 37,856 bytes.
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(kCompareBlockSize, m_nTotal - m_nCompared));
        if (!ReadBoth(count))
            return false;
        const CBlockScan scan =
            ScanBlock(m_firstBuffer.data(), m_secondBuffer.data(), count, m_nFirstStart + m_nCompared,
                      m_nSecondStart + m_nCompared, CountOnly(),
                      m_state.m_settings.m_nMaxDiscrepancies - m_nCounted);
        // Merge comes first because it advances the position and fills the store that the next two
        // calls report.
        const bool bLimitReached = Merge(scan);
        ShowNewRows();
        operation.SetProgress(m_nCompared, m_nTotal);
        // Leaving here still returns true, so Finish sums up the part compared so far. A reached
        // limit stops without the question.
        if (bLimitReached || operation.AskToStop("Interrupt comparison?"))
            break;
    }
    return true;
}

// The governing file is read first. A file that yields fewer bytes than asked for has changed on disk
// since it was opened: that is a read error like a failed read.
bool CComparisonRun::ReadBoth(std::size_t count)
{
    CComparisonState& st = m_state;
    struct CSide
    {
        const CReadFile& file;
        std::uint64_t nOffset;
        std::uint8_t* pBuffer;
        const std::string& path;
    };
    CSide first{st.m_hFirstFile, m_nFirstStart + m_nCompared, m_firstBuffer.data(), st.m_strFirstPath};
    CSide second{st.m_hSecondFile, m_nSecondStart + m_nCompared, m_secondBuffer.data(), st.m_strSecondPath};
    const CSide* order[2] = {&first, &second};
    if (m_bSecondGoverns)
        std::swap(order[0], order[1]);
    for (const CSide* side : order)
    {
        if (side->file.Read(side->nOffset, side->pBuffer, count) != static_cast<std::int64_t>(count))
        {
            // The message must come before ResetState, which clears the path that side refers to.
            st.Host().MessageBox("Cannot read the file " + side->path, "Error Reading File", EButtons::Ok,
                                 EIcon::Stop);
            st.ResetState();
            return false;
        }
    }
    return true;
}

bool CComparisonRun::Merge(const CBlockScan& scan)
{
    CDiscrepancyArray& store = m_state.m_arrDiscrepancies;
    for (CDiscrepancy record : scan.arrRecords)
    {
        record.m_nIndex = static_cast<std::int32_t>(m_nCounted++);
        store.push_back(record);
    }
    // A block without records adds its bare count; with records the loop has already counted them,
    // and adding would count twice.
    if (scan.arrRecords.empty())
        m_nCounted += scan.nDifferences;
    m_nCompared += scan.nScanned;
    return !CountOnly() && m_nCounted >= m_state.m_settings.m_nMaxDiscrepancies;
}

bool CComparisonRun::CountOnly() const
{
    return m_state.m_settings.m_nCompareMode == kCountMode;
}

void CComparisonRun::ShowNewRows()
{
    const std::uint64_t nRows = m_state.m_arrDiscrepancies.size();
    if (nRows == m_nRowsShown)
        return;
    m_nRowsShown = nRows;
    m_state.Host().ShowRows(nRows);
}

void CComparisonRun::Finish()
{
    CHost& host = m_state.Host();
    const bool bFound = m_nCounted != 0;
    const std::string summary = bFound ? "The number of discrepancies found: " + GroupThousands(m_nCounted)
                                       : "No discrepancies are found.";
    host.SetLamp(bFound ? 2 : 1);
    host.MessageBox("The comparison is completed.\n" + summary, "Kiv", EButtons::Ok, EIcon::Information);
    // Set but not cleared here: after a later run without differences, the mark of an earlier one
    // stays until ResetState.
    if (bFound)
        m_state.m_bHaveResults = true;
    host.SetRunMode(false);
    host.SetLamp(0);
    m_state.m_bEscape = false;
    host.SetStatusText(1, summary);
}
