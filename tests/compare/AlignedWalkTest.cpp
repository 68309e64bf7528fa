// The aligned walk must account for every byte of both ranges, validly, and cost no more than the edits
// that made the second file from the first.
#include "compare/CAlignedWalk.h"
#include "compare/CScanSource.h"
#include "support/CTempDir.h"
#include "support/RandomBytes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
using CBytes = std::vector<std::uint8_t>;

struct CWalked
{
    std::vector<CDiscrepancy> entries;
    EWalkStep end = EWalkStep::Going;
    std::uint64_t nSearched = 0; // the bytes the realignment searches looked at
};

CWalked Walk(const CBytes& first, const CBytes& second, std::size_t window = 1 << 20, unsigned threads = 1,
             std::uint64_t start1 = 0, std::uint64_t start2 = 0)
{
    CTempDir dir;
    CReadFile a, b;
    EXPECT_TRUE(a.Open(dir.Write("a", first)));
    EXPECT_TRUE(b.Open(dir.Write("b", second)));
    const CAlignedSource source{&a,     &b,     start1, first.size() - start1, start2, second.size() - start2,
                                window, threads};
    CAlignedWalk walk(source);
    CWalked walked;
    // Small pieces, so that entries cut off by the cap are resumed.
    while ((walked.end = walk.Step(walked.entries, walked.entries.size() + 7, [] { return false; })) ==
           EWalkStep::Going)
        ;
    EXPECT_EQ(walk.FirstDone(), first.size() - start1);
    EXPECT_EQ(walk.SecondDone(), second.size() - start2);
    walked.nSearched = walk.Searched();
    return walked;
}

// Checks that the entries turn the first range into the second, with equal stretches of equal length
// between them, and returns their cost: the discrepancies plus the gap bytes.
std::uint64_t CheckedCost(const CBytes& first, const CBytes& second, const std::vector<CDiscrepancy>& entries,
                          std::uint64_t start1 = 0, std::uint64_t start2 = 0)
{
    std::uint64_t x = start1, y = start2, cost = 0;
    auto equalTo = [&](std::uint64_t toX, std::uint64_t toY)
    {
        EXPECT_EQ(toX - x, toY - y) << "at " << x << ", " << y;
        EXPECT_TRUE(toX - x == toY - y &&
                    std::equal(first.begin() + x, first.begin() + toX, second.begin() + y))
            << "unequal stretch at " << x << ", " << y;
        x = toX;
        y = toY;
    };
    for (const CDiscrepancy& e : entries)
    {
        equalTo(e.m_nFirstAddress, e.m_nSecondAddress);
        if (::testing::Test::HasFailure())
            return cost;
        if (e.IsGap())
        {
            EXPECT_GT(e.GapLength(), 0u);
            (e.m_eGap == EGap::InFirst ? x : y) += e.GapLength();
            cost += e.GapLength();
            continue;
        }
        EXPECT_EQ(e.m_nFirstByte, first[x]);
        EXPECT_EQ(e.m_nSecondByte, second[y]);
        EXPECT_NE(e.m_nFirstByte, e.m_nSecondByte);
        ++x;
        ++y;
        ++cost;
    }
    equalTo(first.size(), second.size());
    return cost;
}

// The edit distance of a and b (substitutions, insertions and removals of one byte each), by the plain
// table over what lies between their common start and their common end.
std::size_t EditDistance(const CBytes& a, const CBytes& b)
{
    std::size_t head = 0, tail = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const std::size_t n = a.size() - head - tail, m = b.size() - head - tail;
    std::vector<std::size_t> row(m + 1), next(m + 1);
    for (std::size_t j = 0; j <= m; ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= n; ++i)
    {
        next[0] = i;
        for (std::size_t j = 1; j <= m; ++j)
            next[j] =
                std::min({row[j - 1] + (a[head + i - 1] != b[head + j - 1]), row[j] + 1, next[j - 1] + 1});
        std::swap(row, next);
    }
    return row[m];
}

// The positions at which two files of one size differ.
std::size_t Differing(const CBytes& a, const CBytes& b)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}

enum class EEdit
{
    Insert,
    Remove,
    Substitute
};

struct CEdit
{
    EEdit kind;
    std::size_t nAt;
    std::size_t nLength;
};

// The second file: base with one edit of random bytes.
CBytes Edited(const CBytes& base, const CEdit& edit, std::mt19937_64& random)
{
    CBytes out(base.begin(), base.begin() + edit.nAt);
    const CBytes fresh = RandomBytes(random, edit.nLength);
    if (edit.kind != EEdit::Remove)
        out.insert(out.end(), fresh.begin(), fresh.end());
    const std::size_t skip = edit.kind == EEdit::Insert ? 0 : edit.nLength;
    out.insert(out.end(), base.begin() + edit.nAt + skip, base.end());
    return out;
}

// Single edits at every position near the ends of small files and of the first search's window (64 KiB,
// the walk's buffers holding more): an insertion or a removal is one gap that costs the edit distance, a
// substitution as much as it changed at most (the distance may be less where shifted bytes happen to
// match).
TEST(AlignedWalkTest, SingleEditsCostTheEditDistance)
{
    std::mt19937_64 random(23);
    const CBytes base = RandomBytes(random, 70 << 10);
    std::vector<std::size_t> places;
    for (std::size_t p = 0; p < 80; ++p)
        places.push_back(p);
    for (std::size_t p = (64 << 10) - 70; p < (64 << 10) + 70; p += 3)
        places.push_back(p);
    for (const std::size_t length : {1, 2, 33, 64, 65, 300})
        for (const EEdit kind : {EEdit::Insert, EEdit::Remove, EEdit::Substitute})
            for (std::size_t p : places)
            {
                // Near the end too: the edit ends at the file's end or a few bytes before it.
                for (const std::size_t at : {p, base.size() - length - p % 80})
                {
                    const CEdit edit{kind, at, length};
                    const CBytes second = Edited(base, edit, random);
                    const CWalked walked = Walk(base, second);
                    const std::uint64_t cost = CheckedCost(base, second, walked.entries);
                    ASSERT_FALSE(::testing::Test::HasFailure())
                        << int(kind) << " at " << at << " of " << length;
                    const std::size_t distance = EditDistance(base, second);
                    const std::string where = std::to_string(int(kind)) + " at " + std::to_string(at) +
                                              " of " + std::to_string(length);
                    if (kind == EEdit::Substitute)
                    {
                        ASSERT_LE(cost, Differing(base, second)) << where;
                        ASSERT_GE(cost, distance) << where;
                        continue;
                    }
                    ASSERT_EQ(cost, distance) << where;
                    ASSERT_EQ(walked.entries.size(), 1u) << where;
                }
            }
}

// A run of zeros or of a short repeated pattern in a base.
struct CRun
{
    std::size_t nAt;
    std::size_t nEnd;
    std::size_t nPeriod; // 1 for zeros
};

// A base of random bytes with runs of zeros and of short repeated patterns, where edits also fall.
CBytes Base(std::mt19937_64& random, std::size_t size, std::vector<CRun>& structured)
{
    CBytes base = RandomBytes(random, size);
    for (std::size_t at = random() % 50000; at + (64 << 10) < size; at += 100000 + random() % 400000)
    {
        const std::size_t length = 1000 + random() % (64 << 10);
        const std::size_t period = 1 + random() % 16;
        const bool bZeros = random() % 2 == 0;
        for (std::size_t k = 0; k < length; ++k)
            base[at + k] = bZeros ? 0 : base[at + k % period];
        structured.push_back({at, at + length, bZeros ? 1 : period});
    }
    return base;
}

// A length from 1 to most, most of them small.
std::size_t SomeLength(std::mt19937_64& random, std::size_t most)
{
    const std::size_t scale = std::size_t{1} << (random() % 18);
    return 1 + random() % std::min(most, scale);
}

// The second file made from base by edits at least 100 bytes apart: insertions and removals of 1 byte to
// 100 KiB, substitutions of 1 to 4096 bytes, a third of them inside the structured runs. An edit changes
// bytes wholly inside a run or outside every run, and removes no bytes of a pattern, since the bytes of a
// run are not random; an insertion or removal in a run can move to the run's end, so the next edit keeps
// 100 bytes from there. Returns what
// the edits cost: the bytes inserted and removed, and the substituted bytes that differ.
std::uint64_t MakeEdited(const CBytes& base, const std::vector<CRun>& structured, std::size_t count,
                         std::mt19937_64& random, CBytes& second)
{
    std::vector<std::size_t> places;
    for (std::size_t k = 0; k < count; ++k)
    {
        const CRun* run = structured.empty() ? nullptr : &structured[random() % structured.size()];
        places.push_back(k % 3 == 0 && run ? run->nAt + random() % (run->nEnd - run->nAt)
                                           : random() % base.size());
    }
    std::sort(places.begin(), places.end());
    std::uint64_t cost = 0;
    std::size_t from = 0, clear = 0;
    for (const std::size_t place : places)
    {
        if (place < from + 100 || place < clear || place >= base.size())
            continue;
        const int kind = static_cast<int>(random() % 3);
        const std::size_t length =
            std::min(SomeLength(random, kind == 2 ? 4096 : 100 << 10), base.size() - place);
        // What an edit changes lies wholly inside a run, 100 bytes from its ends, or outside every run.
        const std::size_t end = place + (kind == 0 ? 0 : length);
        bool bFits = true;
        for (const CRun& run : structured)
        {
            const bool bInside = place >= run.nAt + 100 && end + 100 <= run.nEnd;
            const bool bOutside = end + 100 <= run.nAt || place >= run.nEnd + 100;
            // A removal of a pattern's bytes matches as well a period further on: it is not random.
            bFits = bFits && (bInside || bOutside) && !(bInside && kind == 1 && run.nPeriod > 1);
            if (bInside)
                clear = run.nEnd + 100;
        }
        if (!bFits)
            continue;
        second.insert(second.end(), base.begin() + from, base.begin() + place);
        const CBytes fresh = RandomBytes(random, length);
        if (kind != 1)
            second.insert(second.end(), fresh.begin(), fresh.end());
        from = kind == 0 ? place : place + length;
        for (std::size_t k = 0; k < length; ++k)
            cost += kind == 2 ? fresh[k] != base[place + k] : 1;
    }
    second.insert(second.end(), base.begin() + from, base.end());
    return cost;
}

struct CRandomCase
{
    std::size_t nSize;
    std::size_t nEdits;
    unsigned nThreads;
};

class AlignedWalkRandomTest : public ::testing::TestWithParam<CRandomCase>
{
};

// Seeded pairs of many edits: the walk is valid and costs no more than the edits; with threads, long
// equal stretches go through the scan pool.
TEST_P(AlignedWalkRandomTest, ValidAndNoDearerThanTheEdits)
{
    const CRandomCase c = GetParam();
    std::mt19937_64 random(c.nSize + c.nEdits);
    std::vector<CRun> structured;
    const CBytes base = Base(random, c.nSize, structured);
    CBytes second;
    const std::uint64_t edits = MakeEdited(base, structured, c.nEdits, random, second);
    const CWalked walked = Walk(base, second, 1 << 20, c.nThreads);
    EXPECT_EQ(walked.end, EWalkStep::Done);
    EXPECT_LE(CheckedCost(base, second, walked.entries), edits);
}

INSTANTIATE_TEST_SUITE_P(Pairs, AlignedWalkRandomTest,
                         ::testing::Values(CRandomCase{1 << 20, 100, 1}, CRandomCase{4 << 20, 400, 1},
                                           CRandomCase{24 << 20, 1000, 4}, CRandomCase{40 << 20, 5, 4},
                                           CRandomCase{40 << 20, 0, 8}));

// Where nothing realigns within the window, the walk goes on position by position and searches again
// further on: valid all the same, and from the starts given.
TEST(AlignedWalkTest, NoRealignmentWithinTheWindow)
{
    std::mt19937_64 random(7);
    const CBytes first = RandomBytes(random, 300000);
    CBytes second = RandomBytes(random, 20000);
    second.insert(second.end(), first.begin() + 9000, first.end());
    for (const std::size_t window : {1000, 4096, 1 << 20})
    {
        const CWalked walked = Walk(first, second, window, 1, 100, 50);
        CheckedCost(first, second, walked.entries, 100, 50);
    }
}
} // namespace

namespace
{
std::string Hex(std::uint64_t value)
{
    char digits[17];
    std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(value));
    return digits;
}

// The entries as kiv-cli's edit script writes them: "! X Y N" for N consecutive discrepancies, "- X Y N"
// and "+ X Y N" for the bytes only the first or only the second file holds.
std::vector<std::string> ScriptLines(const std::vector<CDiscrepancy>& entries)
{
    std::vector<std::string> lines;
    std::uint64_t run = 0;
    const CDiscrepancy* start = nullptr;
    auto endRun = [&]
    {
        if (run != 0)
            lines.push_back("! " + Hex(start->m_nFirstAddress) + " " + Hex(start->m_nSecondAddress) + " " +
                            std::to_string(run));
        run = 0;
    };
    for (const CDiscrepancy& e : entries)
    {
        const bool bFollows = run != 0 && e.m_nFirstAddress == start->m_nFirstAddress + run &&
                              e.m_nSecondAddress == start->m_nSecondAddress + run;
        if (e.IsGap() || !bFollows)
            endRun();
        if (e.IsGap())
        {
            lines.push_back(std::string(e.m_eGap == EGap::InFirst ? "- " : "+ ") + Hex(e.m_nFirstAddress) +
                            " " + Hex(e.m_nSecondAddress) + " " + std::to_string(e.GapLength()));
            continue;
        }
        if (run == 0)
            start = &e;
        ++run;
    }
    endRun();
    return lines;
}

CBytes Join(std::initializer_list<CBytes> parts)
{
    CBytes out;
    for (const CBytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

CBytes Seeded(std::uint64_t seed, std::size_t size)
{
    std::mt19937_64 random(seed);
    return RandomBytes(random, size);
}

CBytes Part(const CBytes& bytes, std::size_t from, std::size_t to)
{
    return CBytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                  bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

CBytes Repeated(const CBytes& pattern, std::size_t count)
{
    CBytes out;
    for (std::size_t k = 0; k < count; ++k)
        out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

struct CRuleCase
{
    const char* szRule;
    CBytes first;
    CBytes second;
    std::vector<std::string> script;
    std::size_t nWindow = 1 << 20;
};

// One pair for each choice the walk and its search make, with the script it must give.
std::vector<CRuleCase> RuleCases()
{
    const CBytes r = Seeded(1, 400), s = Seeded(2, 400), t = Seeded(3, 400), u = Seeded(4, 200);
    const CBytes zeros(300, 0);
    const CBytes p = Repeated({0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                               16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
                              20);
    const CBytes q = Repeated(Part(t, 0, 48), 10), w = Repeated(Part(t, 100, 121), 30);
    CBytes flipped = r;
    for (std::size_t k = 100; k < 105; ++k)
        flipped[k] ^= 0xFF;
    return {
        {"equal files", r, r, {}},
        {"a substitution stays discrepancies", r, flipped, {"! 64 64 5"}},
        {"an insertion is one gap",
         r,
         Join({Part(r, 0, 100), Part(s, 0, 7), Part(r, 100, 400)}),
         {"+ 64 64 7"}},
        {"a removal is one gap", r, Join({Part(r, 0, 100), Part(r, 107, 400)}), {"- 64 64 7"}},
        {"the rest of the longer range is a gap", r, Part(r, 0, 380), {"- 17C 17C 20"}},
        {"a gap into a run of equal bytes stands 32 bytes before the run's end",
         Join({Part(r, 0, 200), Part(zeros, 0, 100), Part(s, 0, 200)}),
         Join({Part(r, 0, 200), Part(zeros, 0, 105), Part(s, 0, 200)}),
         {"+ 10C 10C 5"}},
        {"a gap after earlier equal bytes than 32",
         Join({Part(r, 0, 200), Part(zeros, 0, 20), Part(s, 0, 200)}),
         Join({Part(r, 0, 200), Part(zeros, 0, 26), Part(s, 0, 200)}),
         {"+ C8 C8 6"}},
        {"63 equal bytes do not realign",
         Join({Part(r, 0, 100), Part(s, 0, 63), Part(t, 0, 100), u}),
         Join({Part(r, 0, 100), Part(r, 0, 5), Part(s, 0, 63), Part(t, 200, 295), u}),
         {"! 64 64 6", "! 6B 6B 156"}},
        {"64 equal bytes realign",
         Join({Part(r, 0, 100), Part(s, 0, 64), Part(t, 0, 100), u}),
         Join({Part(r, 0, 100), Part(r, 0, 5), Part(s, 0, 64), Part(t, 200, 295), u}),
         {"+ 64 64 5", "- A4 A9 5", "! A9 A9 95"}},
        {"unequal ends realign where their common ends begin",
         Join({Part(r, 0, 100), Part(s, 0, 10)}),
         Join({Part(r, 0, 100), Part(t, 0, 15)}),
         {"+ 64 64 5", "! 64 69 10"}},
        {"nothing within the window: compared position by position",
         r,
         Join({Part(r, 0, 100), Part(s, 0, 100), Part(r, 100, 400)}),
         {"! 64 64 300", "+ 190 190 100"},
         64},
        {"a gap in the second file before one in the first",
         Join({Part(r, 0, 100), Repeated({0xA, 0xB}, 50), u}),
         Join({Part(r, 0, 100), Repeated({0xB, 0xA}, 50), u}),
         {"+ 64 64 1", "- C7 C8 1"}},
        {"a removal just before a run of zeros",
         Join({Part(r, 0, 102), Part(zeros, 0, 200), Part(s, 0, 200)}),
         Join({Part(r, 0, 100), Part(zeros, 0, 200), Part(s, 0, 200)}),
         {"- 64 64 2"}},
        {"a removal from a periodic run", p, Join({Part(p, 0, 100), Part(p, 105, 640)}), {"- 64 64 5"}},
        {"a removal from a periodic run is taken a period away where the rest of the files agrees",
         Join({q, u}),
         Join({Part(q, 0, 100), Part(q, 140, 480), u}),
         {"- 64 64 40"}},
        {"of two ways through a periodic run, the one cheaper past the next difference",
         Join({w, u}),
         Join({Part(w, 0, 100), Part(w, 102, 400), Part(s, 0, 27), Part(w, 400, 630), u}),
         {"- 64 64 2", "+ 190 18E 27"}},
        {"an insertion of bytes found a little further on is one gap",
         r,
         Join({Part(r, 0, 100), Part(r, 142, 220), Part(r, 100, 400)}),
         {"+ 64 64 78"}},
        {"a removal of bytes found a little further on is one gap",
         Join({Part(r, 0, 100), Part(r, 142, 220), Part(r, 100, 400)}),
         r,
         {"- 64 64 78"}},
        {"an insertion into zeros and another one",
         CBytes(1000, 0),
         Join({CBytes(100, 0), {1}, CBytes(200, 0), {2}, CBytes(700, 0)}),
         {"+ 64 64 1", "+ 12C 12D 1"}},
    };
}

void PrintTo(const CRuleCase& c, std::ostream* out)
{
    *out << c.szRule;
}

class AlignedWalkRuleTest : public ::testing::TestWithParam<CRuleCase>
{
};

TEST_P(AlignedWalkRuleTest, WritesTheScript)
{
    const CRuleCase& c = GetParam();
    for (const unsigned threads : {1u, 4u})
    {
        const CWalked walked = Walk(c.first, c.second, c.nWindow, threads);
        CheckedCost(c.first, c.second, walked.entries);
        EXPECT_EQ(ScriptLines(walked.entries), c.script) << c.szRule << " at " << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, AlignedWalkRuleTest, ::testing::ValuesIn(RuleCases()));

// Equal stretches past 8 MiB go through the scan pool in probes: a difference a few bytes into the
// second probe is found where it is, at every thread count.
TEST(AlignedWalkTest, ProbesFindTheDifferenceWhereItIs)
{
    CBytes first = Seeded(5, 20 << 20);
    CBytes second = first;
    second[0x1000005] ^= 0x40;
    for (const unsigned threads : {1u, 4u, 8u})
        EXPECT_EQ(ScriptLines(Walk(first, second, 1 << 20, threads).entries),
                  std::vector<std::string>{"! 1000005 1000005 1"})
            << threads << " threads";
}

// On files that never realign the searches look at a few bytes for each byte compared, whatever the
// window: a walk that searched at every difference would look at a window's worth each time. So do the
// exact alignments where repeated bytes leave rival ways at every difference.
TEST(AlignedWalkTest, SearchesLookAtBytesInProportionToTheFiles)
{
    const CBytes first = Seeded(6, 256 << 10), second = Seeded(7, 256 << 10);
    for (const std::size_t window : {4096, 1 << 20})
    {
        const CWalked walked = Walk(first, second, window);
        EXPECT_LE(walked.nSearched, 4 * (first.size() + second.size())) << "window " << window;
    }
    // Repeated bytes with an edit every 100 bytes: rival ways at every difference, where each exact
    // alignment to the ends gives up past its cost.
    std::mt19937_64 random(8);
    const CBytes pattern = RandomBytes(random, 24);
    CBytes periodic(64 << 10), edited;
    for (std::size_t k = 0; k < periodic.size(); ++k)
        periodic[k] = pattern[k % pattern.size()];
    for (std::size_t k = 0; k < periodic.size(); k += 100)
    {
        edited.insert(edited.end(), periodic.begin() + static_cast<std::ptrdiff_t>(k),
                      periodic.begin() + static_cast<std::ptrdiff_t>(std::min(k + 90, periodic.size())));
        edited.resize(edited.size() + random() % 20, static_cast<std::uint8_t>(random()));
    }
    const CWalked walked = Walk(periodic, edited);
    EXPECT_EQ(walked.end, EWalkStep::Done);
    EXPECT_LE(walked.nSearched, 64 * (periodic.size() + edited.size()) + 3 * CExactAlignment::kMostWork);
}
} // namespace

namespace
{
enum class EShape
{
    Random,
    Periodic, // a random pattern repeated
    ZeroRun,  // random with a run of zeros of a quarter to half the file
    LongRun,  // the same, the run longer than the window
    Zeros     // nothing but zeros
};

// How a base is made: its shape, its size (nSize plus up to nSpread), the period of a periodic one (from
// nPeriod to nLastPeriod), and the longest edit.
struct CShape
{
    EShape eShape;
    std::size_t nSize;
    std::size_t nSpread;
    std::size_t nPeriod = 1;
    std::size_t nLastPeriod = 1;
    std::size_t nLongestEdit = 40;
};

// A base of the shape, and the second file made from it by random edits at least 64 bytes apart (counted
// from the end of one to the start of the next); returns their cost, and the edits as text.
std::uint64_t ShapedPair(const CShape& shape, std::mt19937_64& random, CBytes& base, CBytes& second,
                         std::string& edits)
{
    const std::size_t size = shape.nSize + random() % shape.nSpread;
    base = shape.eShape == EShape::Zeros ? CBytes(size, 0) : RandomBytes(random, size);
    if (shape.eShape == EShape::Periodic)
    {
        const std::size_t period = shape.nPeriod + random() % (shape.nLastPeriod - shape.nPeriod + 1);
        for (std::size_t k = period; k < size; ++k)
            base[k] = base[k % period];
    }
    if (shape.eShape == EShape::ZeroRun || shape.eShape == EShape::LongRun)
    {
        const std::size_t at = random() % (size / 2), length = size / 4 + random() % (size / 4);
        std::fill(base.begin() + static_cast<std::ptrdiff_t>(at),
                  base.begin() + static_cast<std::ptrdiff_t>(at + length), 0);
    }
    second.clear();
    std::uint64_t cost = 0;
    std::size_t from = 0;
    for (std::size_t at = random() % 200; at < size; at += 64 + random() % 400)
    {
        const int kind = static_cast<int>(random() % 3);
        const std::size_t length = std::min<std::size_t>(1 + random() % shape.nLongestEdit, size - at);
        second.insert(second.end(), base.begin() + static_cast<std::ptrdiff_t>(from),
                      base.begin() + static_cast<std::ptrdiff_t>(at));
        const CBytes fresh = RandomBytes(random, length);
        if (kind != 1)
            second.insert(second.end(), fresh.begin(), fresh.end());
        for (std::size_t k = 0; k < length; ++k)
            cost += kind == 2 ? fresh[k] != base[at + k] : 1;
        edits += "IRS"[kind] + Hex(at) + ":" + std::to_string(length) + " ";
        from = kind == 0 ? at : at + length;
        at = from;
    }
    second.insert(second.end(), base.begin() + static_cast<std::ptrdiff_t>(from), base.end());
    return cost;
}

// A pair that costs more than its edits, for a failure's message.
std::string Dearer(std::size_t n, const CBytes& base, std::uint64_t cost, std::uint64_t planted,
                   const std::string& edits, const std::vector<CDiscrepancy>& entries)
{
    std::string script;
    for (const std::string& line : ScriptLines(entries))
        script += line + "; ";
    return "pair " + std::to_string(n) + " of " + std::to_string(base.size()) + " bytes costs " +
           std::to_string(cost) + ", the edits " + std::to_string(planted) + " (" + edits + "): " + script +
           "\n";
}

// Walks count seeded pairs of shape at window and checks each script; each(base, second, cost) sees every
// pair. The pairs that cost more than their edits are counted, the first three described in dearest.
template <typename FEach>
int WalkShapedPairs(const CShape& shape, std::mt19937_64& random, std::size_t window, std::size_t count,
                    std::string& dearest, FEach&& each)
{
    int dearer = 0;
    for (std::size_t n = 0; n < count; ++n)
    {
        CBytes base, second;
        std::string edits;
        const std::uint64_t planted = ShapedPair(shape, random, base, second, edits);
        const CWalked walked = Walk(base, second, window);
        const std::uint64_t cost = CheckedCost(base, second, walked.entries);
        if (::testing::Test::HasFailure())
        {
            ADD_FAILURE() << "pair " << n;
            return dearer;
        }
        if (cost > planted && ++dearer <= 3)
            dearest += Dearer(n, base, cost, planted, edits, walked.entries);
        each(base, second, cost);
    }
    return dearer;
}

struct COracleCase
{
    CShape shape;
    std::size_t nWindow;
    // What the pairs reach against the least cost: the 90th and 99th percentiles of cost / least, and
    // the pairs that cost more than their edits.
    double p90;
    double p99;
    int nDearer;
};

class AlignedWalkShapeTest : public ::testing::TestWithParam<COracleCase>
{
};

// Seeded small pairs of every shape against the edit distance: valid, never half as dear again as the
// least cost, and near it as the case says. Where repeated bytes leave rival ways the walk aligns them
// exactly; a few pairs with runs longer than the window still cost more than their edits.
TEST_P(AlignedWalkShapeTest, NearTheLeastCost)
{
    const COracleCase c = GetParam();
    std::mt19937_64 random(static_cast<std::uint64_t>(c.shape.eShape) * 1000 + c.nWindow);
    std::vector<double> ratios;
    std::string dearest;
    const int dearer = WalkShapedPairs(
        c.shape, random, c.nWindow, 300, dearest,
        [&](const CBytes& base, const CBytes& second, std::uint64_t cost)
        {
            const std::size_t least = EditDistance(base, second);
            ratios.push_back(least == 0 ? 1.0 : static_cast<double>(cost) / static_cast<double>(least));
        });
    ASSERT_FALSE(::testing::Test::HasFailure());
    EXPECT_LE(dearer, c.nDearer) << dearest;
    std::sort(ratios.begin(), ratios.end());
    EXPECT_LE(ratios[ratios.size() * 90 / 100], c.p90);
    EXPECT_LE(ratios[ratios.size() * 99 / 100], c.p99);
    EXPECT_LE(ratios.back(), 1.5);
}

INSTANTIATE_TEST_SUITE_P(Shapes, AlignedWalkShapeTest,
                         ::testing::Values(COracleCase{{EShape::Random, 600, 1400}, 1 << 20, 1.0, 1.1, 0},
                                           COracleCase{
                                               {EShape::Periodic, 600, 1400, 1, 64}, 1 << 20, 1.01, 1.01, 0},
                                           COracleCase{{EShape::ZeroRun, 600, 1400}, 1 << 20, 1.01, 1.03, 1},
                                           COracleCase{{EShape::LongRun, 600, 1400}, 256, 1.01, 1.21, 5}));

struct CPlantedCase
{
    CShape shape;
    std::size_t nWindow;
    int nDearer; // the pairs that may cost more than their edits
};

class AlignedWalkPlantedTest : public ::testing::TestWithParam<CPlantedCase>
{
};

// Larger seeded pairs of repeated bytes, periods up to 4096 and runs longer than the window, against the
// edits that made them: valid, and as dear as the edits at most.
TEST_P(AlignedWalkPlantedTest, NoDearerThanTheEdits)
{
    const CPlantedCase c = GetParam();
    std::mt19937_64 random(static_cast<std::uint64_t>(c.shape.eShape) * 1000 + c.shape.nLastPeriod +
                           c.nWindow);
    std::string dearest;
    const int dearer = WalkShapedPairs(c.shape, random, c.nWindow, 60, dearest,
                                       [](const CBytes&, const CBytes&, std::uint64_t) {});
    EXPECT_LE(dearer, c.nDearer) << dearest;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, AlignedWalkPlantedTest,
    ::testing::Values(CPlantedCase{{EShape::Periodic, 20000, 40000, 1, 64, 256}, 1 << 20, 0},
                      CPlantedCase{{EShape::Periodic, 20000, 40000, 65, 640, 256}, 1 << 20, 33},
                      CPlantedCase{{EShape::Periodic, 20000, 40000, 641, 4096, 256}, 1 << 20, 0},
                      CPlantedCase{{EShape::Zeros, 20000, 40000, 1, 1, 256}, 1 << 20, 0},
                      CPlantedCase{{EShape::Zeros, 20000, 40000, 1, 1, 256}, 4096, 0},
                      CPlantedCase{{EShape::LongRun, 20000, 40000, 1, 1, 256}, 4096, 2}));
} // namespace
