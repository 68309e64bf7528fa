#pragma once

#include <cstdint>

// How a run's compared range is cut into the histogram's buckets. Positions count from the run's start
// (0 to nTotal - 1; position p is address nFirstStart + p of the first file and nSecondStart + p of the
// second). A range of at least kBuckets positions has kBuckets buckets whose sizes differ by at most one;
// a shorter range has one bucket per position. An empty range has none. A small value, copied freely.
struct CHistogramLayout
{
    static constexpr std::uint32_t kBuckets = 4096;

    std::uint64_t nFirstStart = 0;
    std::uint64_t nSecondStart = 0;
    std::uint64_t nTotal = 0;

    std::uint32_t BucketCount() const;
    // The first position of bucket (0 to BucketCount()); BucketStart(BucketCount()) is nTotal.
    std::uint64_t BucketStart(std::uint32_t bucket) const;
    // The bucket that holds position (below nTotal).
    std::uint32_t BucketOf(std::uint64_t position) const;

    bool operator==(const CHistogramLayout&) const = default;
};
