/*
 * Drives the walk over two ranges and moves what it finds into the comparison state, piece by
 * piece. Each round asks the walk for a capped number of entries, merges them into the store and
 * its histogram, reports progress and then decides whether to go on. The running counts tie the
 * rounds together: they give the room left under the limit and the index of the next entry. What
 * is already merged stays in the state however the run ends.
 */
#include "document/CAlignedRun.h"

#include "compare/CBlockProfile.h"
#include "document/CComparisonState.h"
#include "document/CLongOperation.h"

#include <algorithm>

namespace
{
// Entries a piece of work makes at most in the counting mode, which keeps none.
constexpr std::size_t kCountingPiece = 1 << 16;

// The counting mode keeps no entries: what is compared one by one is counted from the bytes.
CAlignedSource Counting(const CAlignedSource& source, const CComparisonState& state)
{
    CAlignedSource counting = source;
    counting.bCountPlain = state.m_settings.m_nCompareMode == ECompareMode::Count;
    // Profiles made during the walk are appended to the store's histogram, so both must use the
    // same buckets.
    counting.histogram = state.m_arrDiscrepancies.Histogram().Layout();
    return counting;
}
} // namespace

// The walk is built from m_source, the adjusted copy, so the class must declare m_source before
// m_walk.
CAlignedRun::CAlignedRun(CComparisonState& state, const CAlignedSource& source)
    : m_state(state), m_source(Counting(source, state)), m_walk(m_source)
{
}

std::optional<CMessage> CAlignedRun::Walk(CLongOperation& operation)
{
    const bool bCountOnly = m_state.m_settings.m_nCompareMode == ECompareMode::Count;
    const std::uint64_t nLimit = m_state.m_settings.m_nMaxDiscrepancies;
    const std::uint64_t total = m_source.nFirstLength + m_source.nSecondLength;
    const auto askToStop = [&operation] { return operation.AskToStop(EMessage::InterruptComparison); };
    std::vector<CDiscrepancy> entries;
    for (;;)
    {
        const std::uint64_t kept = m_counts.nDiscrepancies + m_counts.nGaps;
        // When recording, the cap shrinks to the room left: with a limit of 100000 and 70000 kept,
        // it is 30000 instead of 65536.
        const std::size_t cap =
            bCountOnly ? kCountingPiece
                       : static_cast<std::size_t>(std::min<std::uint64_t>(nLimit - kept, kCountingPiece));
        // Read before the step moves it on: the piece's profile starts here.
        const std::uint64_t firstFrom = m_walk.FirstDone();
        entries.clear();
        const EWalkStep step = m_walk.Step(entries, cap, askToStop);
        // Merged before the outcome is looked at, so that entries found ahead of a failure or a
        // stop still count.
        Merge(entries, firstFrom);
        if (step == EWalkStep::Failed)
            return Failure();
        const std::uint64_t done = m_walk.FirstDone() + m_walk.SecondDone();
        operation.Host().SetProgressBytes(done, total);
        operation.SetProgress(done, total);
        if (step == EWalkStep::Stopped)
        {
            m_bInterrupted = true; // Yes while a scan was still awaited
            break;
        }
        if (step == EWalkStep::Done)
            break;
        if (!bCountOnly && m_counts.nDiscrepancies + m_counts.nGaps >= nLimit)
        {
            // A limit reached just as both ranges end has cut nothing off.
            m_bLimitReached = !Done();
            break;
        }
        if (askToStop())
        {
            m_bInterrupted = !Done();
            break;
        }
    }
    return std::nullopt;
}

bool CAlignedRun::Done() const
{
    // The ranges may differ in length, so one can end before the other.
    return m_walk.FirstDone() == m_source.nFirstLength && m_walk.SecondDone() == m_source.nSecondLength;
}

std::optional<CMessage> CAlignedRun::Failure() const
{
    if (m_walk.NoMemory())
        return MakeMessage(EMessage::NoMemoryToCompare);
    return MakeMessage(EMessage::CannotReadFile, m_state.Slot(*m_walk.FailedSide()).m_strPath);
}

// The store takes the entries (none in the counting mode) and the histogram the discrepancies among them,
// over the first range's bytes that the piece accounted for; then those of the positions the walk counted
// from the bytes.
void CAlignedRun::Merge(const std::vector<CDiscrepancy>& entries, std::uint64_t nFirstFrom)
{
    const std::optional<CPlainPiece>& counted = m_walk.Counted();
    // The entries' profile ends where the counted part begins, or those bytes would enter the
    // histogram twice.
    MergeEntries(entries, nFirstFrom, counted ? counted->nFirst : m_walk.FirstDone());
    if (!counted)
        return;
    for (const CBlockProfile& profile : counted->arrProfiles)
    {
        m_counts.nDiscrepancies += profile.stats.nDifferences;
        m_state.m_arrDiscrepancies.Append({}, m_counts.nDiscrepancies + m_counts.nGaps, profile);
    }
}

void CAlignedRun::MergeEntries(const std::vector<CDiscrepancy>& entries, std::uint64_t nFirstFrom,
                               std::uint64_t nFirstTo)
{
    // Taken before the counts grow. Gaps use up indices too: after 5 discrepancies and 2 gaps it
    // is 7.
    const std::uint64_t nFirstIndex = m_counts.nDiscrepancies + m_counts.nGaps;
    std::vector<CDiscrepancy> discrepancies;
    discrepancies.reserve(entries.size());
    for (const CDiscrepancy& entry : entries)
    {
        if (!entry.IsGap())
        {
            discrepancies.push_back(entry);
            continue;
        }
        ++m_counts.nGaps;
        m_counts.nGapBytes += entry.GapLength();
    }
    const CBlockProfile profile =
        ProfileRecords(discrepancies, static_cast<std::size_t>(nFirstTo - nFirstFrom), nFirstFrom,
                       m_state.m_arrDiscrepancies.Histogram().Layout());
    const bool bCountOnly = m_state.m_settings.m_nCompareMode == ECompareMode::Count;
    m_counts.nDiscrepancies += discrepancies.size();
    m_state.m_arrDiscrepancies.Append(bCountOnly ? std::vector<CDiscrepancy>() : entries, nFirstIndex,
                                      profile);
}
