/*
 * Counts differences per bucket of a run's range and joins the stats of its blocks, which must
 * arrive in order.
 */
#include "compare/CDiscrepancyHistogram.h"

void CDiscrepancyHistogram::Start(const CHistogramLayout& layout)
{
    m_layout = layout;
    m_arrCounts.assign(layout.BucketCount(), 0);
    m_stats = {};
}

void CDiscrepancyHistogram::Clear()
{
    Start({});
}

void CDiscrepancyHistogram::Merge(const CBlockProfile& profile)
{
    for (std::size_t i = 0; i < profile.arrBucketCounts.size(); ++i)
        m_arrCounts[profile.nFirstBucket + i] += profile.arrBucketCounts[i];
    m_stats.Append(profile.stats);
}

void CDiscrepancyHistogram::Recount(const CDiscrepancyArray& records)
{
    if (IsEmpty())
        return;
    // Both are copied out first, because Start sets the stats, and with them the compared length,
    // back to 0.
    const CHistogramLayout layout = m_layout;
    const std::uint64_t compared = Compared();
    Start(layout);
    Merge(ProfileRecords(records, static_cast<std::size_t>(compared), 0, layout));
}
