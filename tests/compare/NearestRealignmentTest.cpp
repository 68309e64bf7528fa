// The realignment search splits long walks among threads, and goes on over a wider window from where a
// narrower one left off: what it finds, and the bytes it looks at, are those of one walk from the start.
#include "compare/CNearestRealignment.h"
#include "support/RandomBytes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
using CBytes = std::vector<std::uint8_t>;

CBytes Joined(std::initializer_list<CBytes> parts)
{
    CBytes joined;
    for (const CBytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Zeros with a one every 63 bytes: every 32-byte stretch of zeros hits, and no 64 bytes run equal to zeros.
CBytes Broken(std::size_t size)
{
    CBytes bytes(size, 0);
    for (std::size_t i = 62; i < size; i += 63)
        bytes[i] = 1;
    return bytes;
}

struct CSearchCase
{
    std::string name;
    CBytes first;
    CBytes second;
    std::size_t window = 0;
    bool bFinds = false; // a realignment, so that the case shows where the walk ends
    std::size_t from = 0;
    bool bEnds = false;
};

std::vector<CSearchCase> Cases()
{
    std::mt19937_64 random(31);
    std::vector<CSearchCase> cases;
    cases.push_back({"unrelated", RandomBytes(random, 400000), RandomBytes(random, 400000), 400000, false});
    // Realignments past the first rounds, so that they are found in a part of a long round, further in
    // either file.
    for (const std::size_t at : {40000u, 65537u, 131071u, 250000u})
    {
        const CBytes common = RandomBytes(random, 3000);
        CBytes far = Joined({RandomBytes(random, at), common}),
               near = Joined({RandomBytes(random, at / 3 + 7), common});
        cases.push_back({"far in the first " + std::to_string(at), far, near, 300000, true});
        cases.push_back({"far in the second " + std::to_string(at), near, far, 300000, true});
    }
    // A hit on every offset: the rounds' hits are cut short again and again before the realignment, in
    // the first rounds and in the parts of long ones.
    const CBytes common = RandomBytes(random, 200);
    cases.push_back({"dense hits", Joined({CBytes(150000, 0), common, CBytes(1000, 0)}),
                     Joined({Broken(120000), common, CBytes(1000, 0)}), 200000, true});
    cases.push_back({"dense hits, none", CBytes(200000, 0), Broken(200000), 200000, false});
    cases.push_back({"dense hits far on", Joined({RandomBytes(random, 100000), CBytes(100000, 0), common}),
                     Joined({RandomBytes(random, 100000), Broken(90000), common}), 250000, true});
    // Repeated bytes: several diagonals compete, their runs cut by the end of the bytes given, and the
    // search looks past the next difference on each (a look-ahead that reuses the tables).
    CBytes pattern = RandomBytes(random, 7), periodic;
    while (periodic.size() < 150000)
        periodic.insert(periodic.end(), pattern.begin(), pattern.end());
    CBytes shifted(periodic.begin() + 3, periodic.end());
    shifted[20000] ^= 1;
    shifted[90000] ^= 1;
    const CBytes equal = RandomBytes(random, 32);
    cases.push_back({"periodic", Joined({equal, periodic}), Joined({equal, shifted}), 120000, true, 32});
    // Both ranges end in the bytes given: their common ends are a realignment from the start.
    const CBytes tail = RandomBytes(random, 100);
    cases.push_back({"ends", Joined({RandomBytes(random, 90000), tail}),
                     Joined({RandomBytes(random, 70000), tail}), 100000, true, 0, true});
    const CBytes before = RandomBytes(random, 32);
    cases.push_back({"from", Joined({before, RandomBytes(random, 100000), common}),
                     Joined({before, RandomBytes(random, 80000), common}), 120000, true, 32});
    return cases;
}

class NearestRealignmentTest : public ::testing::TestWithParam<CSearchCase>
{
};

TEST_P(NearestRealignmentTest, SameAtEveryThreadCount)
{
    const CSearchCase& c = GetParam();
    const CAlignSpan first{c.first.data(), c.first.size(), c.bEnds, c.first.size()};
    const CAlignSpan second{c.second.data(), c.second.size(), c.bEnds, c.second.size()};
    CNearestRealignment alone(c.window);
    const CNearestRealignment::CResult expected = alone.Find(first, second, c.window, c.from);
    ASSERT_EQ(expected.found.has_value(), c.bFinds);
    for (const unsigned threads : {2u, 3u, 8u, 15u})
    {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        CNearestRealignment search(c.window, threads);
        const CNearestRealignment::CResult result = search.Find(first, second, c.window, c.from);
        ASSERT_EQ(result.found.has_value(), expected.found.has_value());
        if (expected.found)
        {
            EXPECT_EQ(std::pair(result.found->nFirst, result.found->nSecond),
                      std::pair(expected.found->nFirst, expected.found->nSecond));
        }
        EXPECT_EQ(result.bUncertain, expected.bUncertain);
        EXPECT_EQ(search.Looked(), alone.Looked());
    }
}

// A wider window over the same bytes goes on from where the narrower one met its first hit, or ended:
// with the answer, and the work, of a walk from the start.
TEST_P(NearestRealignmentTest, AWiderWindowGoesOnWithTheAnswerOfAWalkFromTheStart)
{
    const CSearchCase& c = GetParam();
    const CAlignSpan first{c.first.data(), c.first.size(), c.bEnds, c.first.size()};
    const CAlignSpan second{c.second.data(), c.second.size(), c.bEnds, c.second.size()};
    for (const unsigned threads : {1u, 8u})
    {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        CNearestRealignment fresh(c.window, threads), wider(c.window, threads);
        const CNearestRealignment::CResult expected = fresh.Find(first, second, c.window, c.from);
        const std::size_t narrow = c.window / 4;
        const std::size_t size1 = std::min(c.first.size(), narrow + 64),
                          size2 = std::min(c.second.size(), narrow + 64);
        wider.Find({c.first.data(), size1, c.bEnds && size1 == c.first.size(), c.first.size()},
                   {c.second.data(), size2, c.bEnds && size2 == c.second.size(), c.second.size()}, narrow,
                   c.from);
        const std::uint64_t before = wider.Looked();
        const CNearestRealignment::CResult result = wider.Find(first, second, c.window, c.from, true);
        ASSERT_EQ(result.found.has_value(), expected.found.has_value());
        if (expected.found)
        {
            EXPECT_EQ(std::pair(result.found->nFirst, result.found->nSecond),
                      std::pair(expected.found->nFirst, expected.found->nSecond));
        }
        EXPECT_EQ(result.bUncertain, expected.bUncertain);
        EXPECT_EQ(wider.Looked() - before, fresh.Looked());
    }
}

INSTANTIATE_TEST_SUITE_P(Searches, NearestRealignmentTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CSearchCase>& info)
                         {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });
} // namespace
