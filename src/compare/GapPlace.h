#pragma once

#include <cstddef>
#include <cstdint>

// Where a gap goes on the way from a difference to a realignment (a, b): before it, the first p pairs on
// the old diagonal (x[k] with y[k]); after it, the rest of the min(a, b) pairs on the new one (x[k + a -
// min] with y[k + b - min]). The place is the p from 0 to min(a, b) with the fewest unequal pairs, the
// earliest of equally good ones; the cost those unequal pairs plus the |b - a| gap bytes. Both x and y
// hold at least max(a, b) bytes.
struct CGapPlace
{
    std::size_t nPlace = 0;
    std::uint64_t nCost = 0;
};

CGapPlace PlaceGap(const std::uint8_t* x, const std::uint8_t* y, std::size_t a, std::size_t b);
