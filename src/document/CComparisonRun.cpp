#include "document/CComparisonRun.h"

#include "compare/CScanPool.h"
#include "compare/CompareThreads.h"
#include "compare/ScanBlock.h"
#include "document/CAlignedRun.h"
#include "document/CComparisonState.h"
#include "document/CLongOperation.h"
#include "document/CountOfBytes.h"
#include "document/GroupThousands.h"
#include "document/RunEndMessage.h"

#include <algorithm>
#include <new>
#include <utility>

namespace
{
// The summary of an aligned run that found something: its discrepancies and its gaps.
std::string AlignedSummary(const CAlignedCounts& counts)
{
    return "The number of discrepancies found: " + GroupThousands(counts.nDiscrepancies) +
           ", gaps: " + GroupThousands(counts.nGaps) + " (" + CountOfBytes(counts.nGapBytes) + ")";
}
} // namespace

CComparisonRun::CComparisonRun(CComparisonState& state) : m_state(state) {}

CRunEnd CComparisonRun::Run()
{
    if (!Position())
        return CRunEnd::NotRun();
    TakeIdentities();
    CLongOperation operation(m_state.Host(), m_state.m_busy, "Press Esc key to interrupt a process");
    m_state.m_arrDiscrepancies.Start(
        {m_nFirstStart, m_nSecondStart, m_nTotal},
        CountOnly() ? 0 : std::min(m_state.m_settings.m_nMaxDiscrepancies, m_nTotal));
    m_state.Views().SetRunMode(true);
    const bool bCompleted =
        m_state.m_settings.m_bAlign ? CompareAligned(operation) : CompareBlocks(operation);
    if (!bCompleted)
        return CRunEnd::NotRun();
    m_state.Host().SetStatusText(0, std::string());
    const CRunEnd end = Ending();
    Finish(end);
    return end;
}

// Where the run stopped and why; a file that changed while it was read fails the run, wherever it
// stopped.
CRunEnd CComparisonRun::Ending() const
{
    const std::uint64_t nSecondCompared = m_aligned ? m_nSecondCompared : m_nCompared;
    CRunEnd end{m_bInterrupted    ? ERunEnding::Interrupted
                : m_bLimitReached ? ERunEnding::StoppedAtLimit
                                  : ERunEnding::Completed,
                m_nFirstStart + m_nCompared, m_nSecondStart + nSecondCompared, m_nTotal - m_nCompared,
                ChangedFile()};
    if (end.changed)
        end.eEnding = ERunEnding::Failed;
    return end;
}

bool CComparisonRun::Position()
{
    CComparisonState& st = m_state;
    const CResolvedSettings& s = st.m_settings;
    const CFileSlot& first = st.Slot(kFirstSide);
    const CFileSlot& second = st.Slot(kSecondSide);
    if (!s.m_bAdditional && s.m_bAlign)
    {
        m_nTotal = first.m_nSize;
        m_nSecondLength = second.m_nSize;
        return true;
    }
    if (!s.m_bAdditional)
    {
        if (first.m_nSize != second.m_nSize &&
            st.Host().MessageBox(MakeMessage(EMessage::VariousSizes)) != EAnswer::Yes)
        {
            st.ResetState();
            return false;
        }
        m_bSecondGoverns = second.m_nSize < first.m_nSize;
        m_nTotal = std::min(first.m_nSize, second.m_nSize);
        return true;
    }
    std::uint64_t nFirstRemaining = 0;
    std::uint64_t nSecondRemaining = 0;
    if (!PositionFile(s.m_nFirstStartMode, s.m_nFirstStart, first, m_nFirstStart, nFirstRemaining) ||
        !PositionFile(s.m_nSecondStartMode, s.m_nSecondStart, second, m_nSecondStart, nSecondRemaining))
        return false;
    m_bSecondGoverns = nSecondRemaining < nFirstRemaining;
    m_nTotal = std::min(nFirstRemaining, nSecondRemaining);
    const bool bGiven = s.m_nCountMode == EByteCount::Given;
    if (bGiven)
        m_nTotal = std::min(m_nTotal, s.m_nByteCount);
    // Aligned, each range runs to its file's end or for the byte count, whichever comes first.
    if (s.m_bAlign)
    {
        m_nTotal = bGiven ? std::min(nFirstRemaining, s.m_nByteCount) : nFirstRemaining;
        m_nSecondLength = bGiven ? std::min(nSecondRemaining, s.m_nByteCount) : nSecondRemaining;
    }
    return true;
}

// The start lies inside the file as opened; it must still lie inside the file as it is now.
bool CComparisonRun::PositionFile(EStart nStartMode, std::uint64_t nValue, const CFileSlot& slot,
                                  std::uint64_t& nStart, std::uint64_t& nRemaining)
{
    nStart = nStartMode == EStart::Backward ? slot.m_nSize - nValue : nValue;
    nRemaining = slot.m_nSize - nStart;
    const std::int64_t nNow = slot.m_hFile.CurrentSize();
    if (nNow < 0 || nStart > static_cast<std::uint64_t>(nNow))
    {
        m_state.Host().MessageBox(MakeMessage(EMessage::InvalidShift, slot.m_strPath));
        return false;
    }
    return true;
}

// A read that failed or came short, or a block or the store without memory for its records, ends the run
// and resets Kiv.
bool CComparisonRun::CompareBlocks(CLongOperation& operation)
{
    std::optional<CMessage> failure;
    try
    {
        failure = MergeBlocks(operation);
    }
    catch (const std::bad_alloc&)
    {
        failure = MakeMessage(EMessage::NoMemoryToCompare);
    }
    return Completed(operation, failure);
}

bool CComparisonRun::Completed(CLongOperation& operation, const std::optional<CMessage>& failure)
{
    if (!failure)
        return true;
    m_state.Views().SetRunMode(false);
    operation.Fail(*failure);
    m_state.ResetState();
    return false;
}

// As CompareBlocks, over the two ranges of an aligned walk.
bool CComparisonRun::CompareAligned(CLongOperation& operation)
{
    const CComparisonState& st = m_state;
    const CAlignedSource source{&st.Slot(kFirstSide).m_hFile,
                                &st.Slot(kSecondSide).m_hFile,
                                m_nFirstStart,
                                m_nTotal,
                                m_nSecondStart,
                                m_nSecondLength,
                                static_cast<std::size_t>(st.m_nAlignWindow),
                                CompareThreads(st.m_nCompareThreads)};
    std::optional<CMessage> failure;
    try
    {
        CAlignedRun run(m_state, source);
        failure = run.Walk(operation);
        m_aligned = run.Counts();
        m_bInterrupted = run.Interrupted();
        m_bLimitReached = run.LimitReached();
        m_nCompared = run.FirstDone();
        m_nSecondCompared = run.SecondDone();
    }
    catch (const std::bad_alloc&)
    {
        failure = MakeMessage(EMessage::NoMemoryToCompare);
    }
    return Completed(operation, failure);
}

// The pool is gone (its workers joined) before anything closes the files.
std::optional<CMessage> CComparisonRun::MergeBlocks(CLongOperation& operation)
{
    const CComparisonState& st = m_state;
    const CScanSource source{&st.Slot(kFirstSide).m_hFile, &st.Slot(kSecondSide).m_hFile, m_bSecondGoverns,
                             CountOnly(), m_state.m_arrDiscrepancies.Histogram().Layout()};
    CScanPool pool(source, CompareThreads(st.m_nCompareThreads), Budget());
    const auto askToStop = [&operation] { return operation.AskToStop(EMessage::InterruptComparison); };
    while (m_nCompared < m_nTotal)
    {
        const std::optional<CBlockResult> result = pool.Next(askToStop);
        if (!result)
        {
            m_bInterrupted = true; // Yes while a block was still awaited
            break;
        }
        if (result->bNoMemory)
            return MakeMessage(EMessage::NoMemoryToCompare);
        if (result->failedSide)
            return MakeMessage(EMessage::CannotReadFile, m_state.Slot(*result->failedSide).m_strPath);
        const bool bLimitReached = Merge(result->scan);
        pool.SetBudget(Budget());
        operation.Host().SetProgressBytes(m_nCompared, m_nTotal);
        operation.SetProgress(m_nCompared, m_nTotal);
        if (bLimitReached)
        {
            m_bLimitReached = m_nCompared < m_nTotal;
            break;
        }
        if (askToStop())
        {
            // Yes after the last block stops nothing.
            m_bInterrupted = m_nCompared < m_nTotal;
            break;
        }
    }
    return std::nullopt;
}

// Records a block may still make before the limit (none in the counting mode, which keeps none).
std::uint64_t CComparisonRun::Budget() const
{
    const std::uint64_t nLimit = m_state.m_settings.m_nMaxDiscrepancies;
    return CountOnly() ? 0 : nLimit - std::min(m_nCounted, nLimit);
}

bool CComparisonRun::Merge(const CBlockScan& scan)
{
    if (ScannedPastTheLimit(scan))
        return Merge(CutToBudget(scan));
    m_state.m_arrDiscrepancies.Append(scan.arrRecords, m_nCounted, scan.profile);
    m_nCounted += scan.arrRecords.empty() ? scan.Differences() : scan.arrRecords.size();
    m_nCompared += scan.nScanned;
    return !CountOnly() && m_nCounted >= m_state.m_settings.m_nMaxDiscrepancies;
}

// A block scanned ahead of the merge had a budget from before the blocks in front of it were counted, so
// it may hold records beyond the limit, or the limit's last record and bytes after it: the run ends at
// that record.
bool CComparisonRun::ScannedPastTheLimit(const CBlockScan& scan) const
{
    const std::uint64_t budget = Budget();
    if (CountOnly() || scan.arrRecords.size() < budget || budget == 0)
        return false;
    const std::uint64_t last = scan.arrRecords[static_cast<std::size_t>(budget - 1)].m_nFirstAddress;
    return m_nFirstStart + m_nCompared + scan.nScanned > last + 1;
}

// The scan that the budget left now would have made: the records within it, the bytes up to the last of
// them, and their profile.
CBlockScan CComparisonRun::CutToBudget(const CBlockScan& scan) const
{
    CBlockScan cut;
    cut.arrRecords.assign(scan.arrRecords.begin(),
                          scan.arrRecords.begin() + static_cast<std::ptrdiff_t>(Budget()));
    cut.nScanned =
        static_cast<std::size_t>(cut.arrRecords.back().m_nFirstAddress - (m_nFirstStart + m_nCompared) + 1);
    cut.profile = ProfileRecords(cut.arrRecords, cut.nScanned, m_nCompared,
                                 m_state.m_arrDiscrepancies.Histogram().Layout());
    return cut;
}

bool CComparisonRun::CountOnly() const
{
    return m_state.m_settings.m_nCompareMode == ECompareMode::Count;
}

// The discrepancies describe the files as they were when the run read them: the identities taken now are
// what an edit checks the files against.
void CComparisonRun::TakeIdentities()
{
    for (const ESide side : {kFirstSide, kSecondSide})
    {
        CFileSlot& slot = m_state.Slot(side);
        slot.m_compared = slot.m_hFile.Identity();
    }
}

// A file that changed while it was read may have been read half old, half new: the run's result may be
// wrong, and its discrepancies may not be written into either file.
std::optional<ESide> CComparisonRun::ChangedFile() const
{
    for (const ESide side : {kFirstSide, kSecondSide})
    {
        const CFileSlot& slot = m_state.Slot(side);
        const std::optional<CFileIdentity> now = slot.m_hFile.Identity();
        if (!slot.m_compared || !now || *now != *slot.m_compared)
            return side;
    }
    return std::nullopt;
}

// The results of a run that failed so stay for reading: the box, the pane and the reports say why they
// may be wrong.
void CComparisonRun::Finish(const CRunEnd& end)
{
    CHost& host = m_state.Host();
    const bool bFound = m_aligned ? m_aligned->Any() : m_nCounted != 0;
    const std::string counts = m_aligned ? AlignedSummary(*m_aligned)
                                         : "The number of discrepancies found: " + GroupThousands(m_nCounted);
    host.SetLamp(!end.Completed() ? ELamp::Unfinished : bFound ? ELamp::Different : ELamp::Same);
    if (end.changed)
        m_state.ForgetComparedFiles();
    const std::string changedPath = end.changed ? m_state.Slot(*end.changed).m_strPath : std::string();
    host.MessageBox(
        RunEndMessage(end, bFound || !end.Completed() ? counts : "No discrepancies are found.", changedPath));
    if (bFound)
        m_state.m_bHaveResults = true;
    m_state.Views().SetRunMode(false);
    host.SetLamp(ELamp::Idle);
    m_state.m_busy.m_bEscape = false;
    // The status pane is narrow: an aligned run's counts there without the gaps' bytes.
    const std::string paneCounts = m_aligned ? "Discrepancies: " + GroupThousands(m_aligned->nDiscrepancies) +
                                                   ", gaps: " + GroupThousands(m_aligned->nGaps)
                                             : "Discrepancies: " + GroupThousands(m_nCounted);
    host.SetStatusText(1, RunEndPaneText(end,
                                         bFound && m_aligned ? paneCounts
                                         : bFound            ? counts
                                                             : "No discrepancies are found.",
                                         paneCounts));
}
