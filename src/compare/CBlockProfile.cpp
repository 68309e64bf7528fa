/*
 * Both functions reduce one block to difference stats and per-bucket counts, ProfileBytes by
 * measuring the two buffers and ProfileRecords by replaying differences already listed. Entry i of
 * arrBucketCounts belongs to bucket nFirstBucket + i. ProfileBytes enters every bucket the block
 * touches, zeros included; ProfileRecords spans only those from the first record's to the last's.
 */
#include "compare/CBlockProfile.h"

#include "compare/ByteScan.h"
#include "compare/CStatsBuilder.h"

#include <algorithm>

CBlockProfile ProfileBytes(const std::uint8_t* first, const std::uint8_t* second, std::size_t count,
                           std::uint64_t position, const CHistogramLayout& layout)
{
    CBlockProfile profile;
    if (count == 0)
        return profile;
    const std::uint64_t end = position + count;
    std::uint32_t bucket = layout.BucketOf(position);
    profile.nFirstBucket = bucket;
    // One measure per bucket that the block reaches; a block reaches few unless the range is small.
    for (std::uint64_t from = position; from < end; ++bucket)
    {
        // With position 90, count 30 and the next buckets starting at 100 and 200, the pieces are
        // 90 to 100 and 100 to 120.
        const std::uint64_t to = std::min(end, layout.BucketStart(bucket + 1));
        const std::size_t offset = static_cast<std::size_t>(from - position);
        const CDifferenceStats part =
            MeasureDifferences(first + offset, second + offset, static_cast<std::size_t>(to - from));
        profile.arrBucketCounts.push_back(part.nDifferences);
        profile.stats.Append(part);
        from = to;
    }
    return profile;
}

CBlockProfile ProfileRecords(const std::vector<CDiscrepancy>& records, std::size_t count,
                             std::uint64_t position, const CHistogramLayout& layout)
{
    CBlockProfile profile;
    CStatsBuilder builder;
    std::uint64_t next = position; // the position after the last record
    std::uint64_t bucketEnd = 0;
    std::uint32_t bucket = 0;
    for (const CDiscrepancy& record : records)
    {
        const std::uint64_t at = record.m_nFirstAddress - layout.nFirstStart;
        // Records must ascend without duplicates, or this unsigned difference wraps. From position
        // 100, records at 103 and 104 give 3, then 0.
        builder.Equal(at - next);
        builder.Differ(static_cast<std::uint8_t>(record.m_nFirstByte ^ record.m_nSecondByte));
        next = at + 1;
        if (profile.arrBucketCounts.empty())
        {
            bucket = layout.BucketOf(at);
            profile.nFirstBucket = bucket;
            bucketEnd = layout.BucketStart(bucket + 1);
            profile.arrBucketCounts.push_back(0);
        }
        // Buckets skipped between two records get a zero, which keeps the indices contiguous.
        while (at >= bucketEnd)
        {
            bucketEnd = layout.BucketStart(++bucket + 1);
            profile.arrBucketCounts.push_back(0);
        }
        ++profile.arrBucketCounts.back();
    }
    // Without records this is the whole count, and no bucket is entered.
    builder.Equal(position + count - next);
    profile.stats = builder.Finish();
    return profile;
}
