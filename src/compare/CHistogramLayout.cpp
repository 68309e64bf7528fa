#include "compare/CHistogramLayout.h"

#include <algorithm>

std::uint32_t CHistogramLayout::BucketCount() const
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(kBuckets, nTotal));
}

// Bucket b starts at ceil(b * nTotal / n), written so that nothing overflows 64 bits.
std::uint64_t CHistogramLayout::BucketStart(std::uint32_t bucket) const
{
    const std::uint64_t n = BucketCount();
    if (n == 0)
        return 0;
    const std::uint64_t whole = nTotal / n;
    const std::uint64_t rest = nTotal % n;
    return bucket * whole + (bucket * rest + n - 1) / n;
}

std::uint32_t CHistogramLayout::BucketOf(std::uint64_t position) const
{
    const std::uint32_t n = BucketCount();
    // The floating-point estimate is off by at most one; the exact starts settle it.
    auto bucket = static_cast<std::uint32_t>(
        std::min<double>(n - 1, static_cast<double>(position) * n / static_cast<double>(nTotal)));
    while (bucket + 1 < n && BucketStart(bucket + 1) <= position)
        ++bucket;
    while (bucket > 0 && BucketStart(bucket) > position)
        --bucket;
    return bucket;
}
