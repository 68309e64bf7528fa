/*
 * Prices each place for the gap in constant time, by starting with all pairs on the new diagonal
 * and moving them to the old one by one.
 */
#include "compare/GapPlace.h"

#include <algorithm>

CGapPlace PlaceGap(const std::uint8_t* x, const std::uint8_t* y, std::size_t a, std::size_t b)
{
    const std::size_t paired = std::min(a, b);
    const std::size_t gap = std::max(a, b) - paired;
    // The new diagonal pairs x[k + dx] with y[k + dy].
    const std::size_t dx = a > b ? gap : 0, dy = b > a ? gap : 0;
    std::int64_t cost = 0;
    for (std::size_t k = 0; k < paired; ++k)
        cost += x[k + dx] != y[k + dy];
    std::int64_t best = cost;
    std::size_t place = 0;
    for (std::size_t p = 1; p <= paired && gap != 0; ++p)
    {
        // Pair p - 1 changes diagonal: its old mismatch comes in, its new one goes out.
        cost += int{x[p - 1] != y[p - 1]} - int{x[p - 1 + dx] != y[p - 1 + dy]};
        if (cost < best)
        {
            best = cost;
            place = p;
        }
    }
    return {gap == 0 ? paired : place, static_cast<std::uint64_t>(best) + gap};
}
