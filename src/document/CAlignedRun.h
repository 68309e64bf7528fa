#pragma once

#include "compare/CAlignedWalk.h"
#include "document/CMessage.h"

#include <cstdint>
#include <optional>

class CComparisonState;
class CLongOperation;

// What an aligned run found: its discrepancies, and its gaps with the bytes in them.
struct CAlignedCounts
{
    std::uint64_t nDiscrepancies = 0;
    std::uint64_t nGaps = 0;
    std::uint64_t nGapBytes = 0;

    bool Any() const { return nDiscrepancies != 0 || nGaps != 0; }
};

// The walk of an aligned comparison run (CAlignedWalk) over the ranges of source, as a plain run merges
// its blocks: the entries go to the store in order and are numbered there (none in the counting mode),
// the limit counts discrepancies and gaps together and ends the run at its last entry, the progress is
// that of both ranges' bytes accounted for, Esc asks "Interrupt comparison?" between pieces of work, and
// the histogram places the discrepancies by the first file's offsets (source's first range is its
// layout's).
class CAlignedRun
{
public:
    CAlignedRun(CComparisonState& state, const CAlignedSource& source);

    // Walks to the end, the limit or a Yes to the question; the message of a failed read or of no
    // memory, if one came.
    std::optional<CMessage> Walk(CLongOperation& operation);

    const CAlignedCounts& Counts() const { return m_counts; }
    bool Interrupted() const { return m_bInterrupted; }
    bool LimitReached() const { return m_bLimitReached; }
    // The offsets, from each range's start, of the first bytes not accounted for.
    std::uint64_t FirstDone() const { return m_walk.FirstDone(); }
    std::uint64_t SecondDone() const { return m_walk.SecondDone(); }

private:
    std::optional<CMessage> Failure() const;
    void Merge(const std::vector<CDiscrepancy>& entries, std::uint64_t nFirstFrom);
    // The entries of the first range's bytes [nFirstFrom, nFirstTo).
    void MergeEntries(const std::vector<CDiscrepancy>& entries, std::uint64_t nFirstFrom,
                      std::uint64_t nFirstTo);
    bool Done() const;

    CComparisonState& m_state;
    CAlignedSource m_source;
    CAlignedWalk m_walk;
    CAlignedCounts m_counts;
    bool m_bInterrupted = false;
    bool m_bLimitReached = false;
};
