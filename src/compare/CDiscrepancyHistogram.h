#pragma once

#include "compare/CBlockProfile.h"
#include "compare/CDifferenceStats.h"
#include "compare/CHistogramLayout.h"

#include <cstdint>
#include <vector>

// Where the discrepancies of the last run lie: their count in each bucket of the run's range, and the
// stats of everything compared so far (runs, the longest run, one-bit differences). Kept in every mode,
// so in the counting mode it is the only picture of where the discrepancies are. Empty (no buckets)
// before a run and after a reset; a run that stops early leaves the buckets past its end at 0.
class CDiscrepancyHistogram
{
public:
    // A new run over layout's range: every bucket at 0, nothing compared.
    void Start(const CHistogramLayout& layout);
    // No run: no buckets.
    void Clear();
    // Adds the profile of the block that follows what was merged so far.
    void Merge(const CBlockProfile& profile);
    // Records left the store because their bytes were repaired: counts again, over what was compared,
    // from the records that remain. Only for a run that kept a record of every discrepancy it compared.
    void Recount(const CDiscrepancyArray& records);

    bool IsEmpty() const { return m_arrCounts.empty(); }
    const CHistogramLayout& Layout() const { return m_layout; }
    std::uint32_t BucketCount() const { return static_cast<std::uint32_t>(m_arrCounts.size()); }
    std::uint64_t Count(std::uint32_t bucket) const { return m_arrCounts[bucket]; }
    // Positions compared so far, from the range's start.
    std::uint64_t Compared() const { return m_stats.nLength; }
    const CDifferenceStats& Stats() const { return m_stats; }

private:
    CHistogramLayout m_layout;
    std::vector<std::uint64_t> m_arrCounts;
    CDifferenceStats m_stats;
};
