#pragma once

#include <cstdint>

// What the differences over a stretch of compared positions look like: how many there are, how many of
// them differ in exactly one bit, and their runs (maximal stretches of consecutive differing positions).
// The runs at the stretch's two ends are kept apart so that two neighbouring stretches can be joined
// exactly: the stats of a whole range are those of its blocks appended in order.
struct CDifferenceStats
{
    std::uint64_t nLength = 0;      // positions covered
    std::uint64_t nDifferences = 0; // positions that differ
    std::uint64_t nOneBit = 0;      // positions whose two bytes differ in exactly one bit
    std::uint64_t nRuns = 0;
    std::uint64_t nLongest = 0;  // the longest run
    std::uint64_t nLeading = 0;  // the run that begins at the first position (0: it does not differ)
    std::uint64_t nTrailing = 0; // the run that ends at the last position

    // Extends these stats by those of the stretch that follows them directly.
    void Append(const CDifferenceStats& next);
};
