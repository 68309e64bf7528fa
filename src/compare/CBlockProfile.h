#pragma once

#include "compare/CDifferenceStats.h"
#include "compare/CDiscrepancy.h"
#include "compare/CHistogramLayout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A block's part of the histogram: the stats of its positions and the differences it adds to each bucket
// it reaches, from nFirstBucket on. An equal block reaches no bucket. Made by pure functions, so any
// thread may make one; the run adds them to the histogram in block order.
struct CBlockProfile
{
    CDifferenceStats stats;
    std::uint32_t nFirstBucket = 0;
    std::vector<std::uint64_t> arrBucketCounts;
};

// The profile of count positions from position on, read from the two buffers that hold them.
CBlockProfile ProfileBytes(const std::uint8_t* first, const std::uint8_t* second, std::size_t count,
                           std::uint64_t position, const CHistogramLayout& layout);

// The same from the records of every differing position among them (in address order, first file's
// addresses as the layout places them), without reading the bytes again.
CBlockProfile ProfileRecords(const std::vector<CDiscrepancy>& records, std::size_t count,
                             std::uint64_t position, const CHistogramLayout& layout);
