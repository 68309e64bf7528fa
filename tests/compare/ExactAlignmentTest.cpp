// The exact alignment must give a valid way at the least cost, and give up within its bounds.
#include "compare/CExactAlignment.h"
#include "compare/CNearestRealignment.h"
#include "support/RandomBytes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
using CBytes = std::vector<std::uint8_t>;

// Levenshtein distance with unit costs, the independent answer for the aligner's cost. row[j] is
// the cost of turning the bytes of a handled so far into the first j of b. For "ab" and "b" the
// rows run 0 1, then 1 1, then 2 1, giving 1. Time grows with the product of the sizes, so it
// suits only inputs of some hundred bytes.
std::size_t EditDistance(const CBytes& a, const CBytes& b)
{
    std::vector<std::size_t> row(b.size() + 1), next(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
    {
        next[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (a[i - 1] != b[j - 1])});
        // The finished row becomes the previous one, which is why the result is read from row. The
        // stale contents left in next are overwritten from index 0 up.
        std::swap(row, next);
    }
    return row[b.size()];
}

// Walks the moves over x and y: their cost, and where they end in each.
struct CWay
{
    std::uint64_t nCost = 0;
    std::size_t nFirst = 0;
    std::size_t nSecond = 0;
};

CWay Follow(const CBytes& x, const CBytes& y, const std::vector<CAlignMove>& moves)
{
    CWay way;
    for (const CAlignMove& move : moves)
    {
        // An empty move would add nothing to cost or position, so the totals alone could not
        // reveal it.
        EXPECT_NE(move.nLength, 0u);
        if (move.eGap == EGap::None)
            for (std::uint64_t k = 0; k < move.nLength; ++k, ++way.nFirst, ++way.nSecond)
                way.nCost += x.at(way.nFirst) != y.at(way.nSecond);
        else
        {
            // A gap costs one per byte, the same as single insertions or deletions in
            // EditDistance, and advances only in the file that holds its bytes.
            way.nCost += move.nLength;
            (move.eGap == EGap::InFirst ? way.nFirst : way.nSecond) += move.nLength;
        }
    }
    return way;
}

// Random edits of random and repeated bytes, aligned to both ends: the way covers both and costs the
// edit distance.
TEST(ExactAlignmentTest, ReachesBothEndsAtTheLeastCost)
{
    std::mt19937_64 random(31);
    // Shared by all rounds, so anything left over from one alignment would show in the next.
    CExactAlignment exact;
    for (int round = 0; round < 400; ++round)
    {
        // Odd rounds repeat at most 8 bytes, where many different ways tie for the least cost, so
        // costs are compared and not the moves.
        const std::size_t period = 1 + random() % (round % 2 == 0 ? 300 : 8);
        const CBytes pattern = RandomBytes(random, period);
        CBytes x(100 + random() % 300);
        for (std::size_t k = 0; k < x.size(); ++k)
            x[k] = pattern[k % period];
        CBytes y = x;
        // At most 5 edits of up to 12 bytes cost 60 together, far below the 1024 allowed, so every
        // round must succeed.
        for (std::size_t edits = random() % 6; edits != 0; --edits)
        {
            // The position may equal the size: an insertion then appends, an erase removes
            // nothing, and the flip is skipped.
            const std::size_t at = random() % (y.size() + 1), length = 1 + random() % 12;
            if (random() % 3 == 0)
                y.insert(y.begin() + static_cast<std::ptrdiff_t>(at), length,
                         static_cast<std::uint8_t>(random()));
            else if (random() % 2 == 0)
                y.erase(y.begin() + static_cast<std::ptrdiff_t>(at),
                        y.begin() + static_cast<std::ptrdiff_t>(std::min(y.size(), at + length)));
            else if (at < y.size())
                y[at] ^= 0x5A;
        }
        std::vector<CAlignMove> moves;
        ASSERT_TRUE(exact.Align(x.data(), x.size(), y.data(), y.size(), 1024, moves)) << round;
        const CWay way = Follow(x, y, moves);
        EXPECT_EQ(way.nFirst, x.size()) << round;
        EXPECT_EQ(way.nSecond, y.size()) << round;
        EXPECT_EQ(way.nCost, EditDistance(x, y)) << round;
    }
}

// Past its cost or its work it gives nothing, having looked at about as much as its bounds allow.
TEST(ExactAlignmentTest, GivesUpPastItsBounds)
{
    std::mt19937_64 random(7);
    const CBytes x = RandomBytes(random, 4000), unrelated = RandomBytes(random, 4000);
    CBytes y = x;
    y[100] ^= 1;
    y[200] ^= 1;
    CExactAlignment exact;
    std::vector<CAlignMove> moves;
    // Two flipped bytes cost 2, so a bound of 1 fails and a bound of 2, being inclusive, succeeds.
    EXPECT_FALSE(exact.Align(x.data(), x.size(), y.data(), y.size(), 1, moves));
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(exact.Align(x.data(), x.size(), y.data(), y.size(), 2, moves));
    // The counter runs on across calls, so each check takes a difference.
    const std::uint64_t looked = exact.Looked();
    EXPECT_FALSE(exact.Align(x.data(), x.size(), unrelated.data(), unrelated.size(), 1024, moves));
    EXPECT_LE(exact.Looked() - looked, 2 * 1025 * 1025 + 2 * 4000);
    const CBytes big = RandomBytes(random, 1 << 20), other = RandomBytes(random, 1 << 20);
    const std::uint64_t before = exact.Looked();
    EXPECT_FALSE(exact.Align(big.data(), big.size(), other.data(), other.size(), 1024, moves));
    EXPECT_LE(exact.Looked() - before, CExactAlignment::kMostWork + 4 * 1024 * 1024);
}
} // namespace
