// Find Shift: the realignment search an aligned comparison uses, against a brute-force search, and the
// long operation over the open files.
#include "document/FindShift.h"

#include "CCompareFixture.h"
#include "compare/CNearestRealignment.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <tuple>
#include <vector>

namespace
{
struct CPair
{
    std::size_t a = 0;
    std::size_t b = 0;
    std::size_t nRun = 0;
    std::uint64_t nWay = 0;   // the cheapest way there
    std::uint64_t nLeast = 0; // and the gap the diagonal owes the rests
    std::uint64_t nAhead = 0; // the way on past the next difference, where looked at
    std::size_t Max() const { return std::max(a, b); }
    std::size_t Gap() const { return Max() - std::min(a, b); }
};

// The discrepancies and gap bytes of the cheapest way to (a, b): the old diagonal up to some pair p, the
// gap, the new diagonal from there.
std::uint64_t CheapestWay(const CBytes& x, const CBytes& y, std::size_t a, std::size_t b)
{
    const std::size_t paired = std::min(a, b), gap = std::max(a, b) - paired;
    std::uint64_t best = ~std::uint64_t{0};
    for (std::size_t p = 0; p <= paired; ++p)
    {
        std::uint64_t cost = gap;
        for (std::size_t k = 0; k < paired; ++k)
            cost += k < p ? x[k] != y[k] : x[k + a - paired] != y[k + b - paired];
        best = std::min(best, cost);
    }
    return best;
}

CBytes From(const CBytes& bytes, std::size_t at)
{
    return CBytes(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
}

// Whether the search's tables see every diagonal: no two of the 32-byte stretches at every 32nd offset
// from from are equal, and none is one repeated byte.
bool AllDiagonalsSeen(const CBytes& bytes, std::size_t window, std::size_t from = 0)
{
    std::vector<CBytes> kept;
    for (std::size_t k = from; k <= window + 31 && k + 32 <= bytes.size(); k += 32)
    {
        const CBytes stretch(bytes.begin() + static_cast<std::ptrdiff_t>(k),
                             bytes.begin() + static_cast<std::ptrdiff_t>(k + 32));
        if (std::count(stretch.begin(), stretch.end(), stretch[0]) == 32 ||
            std::find(kept.begin(), kept.end(), stretch) != kept.end())
            return false;
        kept.push_back(stretch);
    }
    return true;
}

struct CBrute
{
    std::optional<CPair> best;
    bool bSeen = true; // every diagonal of the searches made was seen by the tables
};

// Every pair of offsets within the window from which 64 bytes are equal, the nearest of each diagonal;
// then the rule. The rivals: of the pairs within 32 of the nearest max(a, b), those with the longest run;
// and those within 96 of it whose runs are no shorter and begin no later than the nearest one's run ends,
// in both files. With 2 to 32 rivals, each one looks ahead: from 32 bytes before its run ends (or its run's
// start), a search of at most 1024 offsets without a look-ahead, whose pick's least cost adds to the way
// there (a run to the bytes' end, or nothing found, leaves the rival's own least cost). Then the least
// look-ahead, the least cost to the end (the way there and the gap that the diagonal owes the rests rest1
// and rest2), the smallest max(a, b), the smallest gap, and a gap in the second file before one in the
// first.
CBrute BruteForce(const CBytes& x, const CBytes& y, std::uint64_t rest1, std::uint64_t rest2,
                  std::size_t window, std::size_t from = 0, bool bLook = true)
{
    CBrute brute;
    brute.bSeen = AllDiagonalsSeen(x, window, from) && AllDiagonalsSeen(y, window, from);
    std::vector<CPair> pairs;
    for (std::size_t a = 0; a <= window && a < x.size(); ++a)
        for (std::size_t b = 0; b <= window && b < y.size(); ++b)
        {
            if (a > 0 && b > 0 && x[a - 1] == y[b - 1])
                continue;
            std::size_t run = 0;
            while (a + run < x.size() && b + run < y.size() && x[a + run] == y[b + run])
                ++run;
            const auto same =
                std::find_if(pairs.begin(), pairs.end(), [&](const CPair& p) { return p.b + a == b + p.a; });
            if (run >= kAlignMatch && same == pairs.end())
                pairs.push_back({a, b, run});
        }
    if (pairs.empty())
        return brute;
    const CPair nearest =
        *std::min_element(pairs.begin(), pairs.end(),
                          [](const CPair& p, const CPair& q)
                          { return std::tuple(p.Max(), ~p.nRun, p.a) < std::tuple(q.Max(), ~q.nRun, q.a); });
    std::size_t longest = 0;
    for (const CPair& p : pairs)
        if (p.Max() <= nearest.Max() + 32)
            longest = std::max(longest, p.nRun);
    std::erase_if(pairs,
                  [&](const CPair& p)
                  {
                      const bool bGoesOn = p.Max() <= nearest.Max() + 96 && p.nRun >= longest &&
                                           p.a <= nearest.a + nearest.nRun && p.b <= nearest.b + nearest.nRun;
                      return p.Max() <= nearest.Max() + 32 ? p.nRun != longest : !bGoesOn;
                  });
    for (CPair& p : pairs)
    {
        const std::int64_t owed = static_cast<std::int64_t>(p.b) - static_cast<std::int64_t>(p.a) -
                                  (static_cast<std::int64_t>(rest2) - static_cast<std::int64_t>(rest1));
        p.nWay = CheapestWay(x, y, p.a, p.b);
        p.nLeast = p.nWay + static_cast<std::uint64_t>(std::abs(owed));
    }
    for (CPair& p : pairs)
    {
        const std::size_t back = std::min<std::size_t>(32, p.nRun),
                          ahead = std::min<std::size_t>(window, 1024);
        if (!bLook || pairs.size() < 2 || pairs.size() > 32)
            break;
        p.nAhead = p.nLeast;
        if (p.a + p.nRun >= x.size() || p.b + p.nRun >= y.size() || ahead <= back)
            continue;
        const std::size_t fromA = p.a + p.nRun - back, fromB = p.b + p.nRun - back;
        const CBrute next =
            BruteForce(From(x, fromA), From(y, fromB), rest1 - fromA, rest2 - fromB, ahead, back, false);
        brute.bSeen = brute.bSeen && next.bSeen;
        if (next.best)
            p.nAhead = p.nWay + next.best->nLeast;
    }
    brute.best =
        *std::min_element(pairs.begin(), pairs.end(),
                          [](const CPair& p, const CPair& q)
                          {
                              auto rank = [](const CPair& r)
                              { return std::tuple(r.nAhead, r.nLeast, r.Max(), r.Gap(), r.b > r.a ? 0 : 1); };
                              return rank(p) < rank(q);
                          });
    return brute;
}

CBytes Inserted(CBytes bytes, std::size_t at, const CBytes& insert)
{
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), insert.begin(), insert.end());
    return bytes;
}

CBytes Removed(CBytes bytes, std::size_t at, std::size_t count)
{
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
    return bytes;
}

// A copy of bytes with up to three insertions, removals or substitutions of 1 to 40 bytes.
CBytes Edited(std::mt19937_64& random, CBytes bytes, unsigned alphabet)
{
    for (std::size_t edits = random() % 4; edits > 0; --edits)
    {
        const std::size_t at = random() % (bytes.size() + 1), count = 1 + random() % 40;
        switch (random() % 3)
        {
        case 0:
            bytes = Inserted(bytes, at, RandomBytes(random, count, alphabet));
            break;
        case 1:
            bytes = Removed(bytes, at, std::min(count, bytes.size() - at));
            break;
        default:
            for (std::size_t k = at; k < at + count && k < bytes.size(); ++k)
                bytes[k] = static_cast<std::uint8_t>(random() % alphabet);
        }
    }
    return bytes;
}
// Bytes of a period of 2 to 40 random bytes, some of them changed.
CBytes Periodic(std::mt19937_64& random, std::size_t size, unsigned alphabet)
{
    const CBytes period = RandomBytes(random, 2 + random() % 39, alphabet);
    CBytes bytes(size);
    for (std::size_t k = 0; k < size; ++k)
        bytes[k] =
            random() % 50 == 0 ? static_cast<std::uint8_t>(random() % alphabet) : period[k % period.size()];
    return bytes;
}

} // namespace

// Small alphabets, periodic bytes and nearby edits make many realignments near each other, so the order
// of the rule shows; the rests beyond the bytes given vary, so the cost the diagonals owe them does. In
// repeated stretches the tables keep one offset of each, so some diagonals go unseen: such pairs are
// left out.
TEST(RealignmentSearchTest, MatchesABruteForceSearch)
{
    std::mt19937_64 random(1414);
    CNearestRealignment search(400);
    int checked = 0;
    for (int round = 0; round < 3000; ++round)
    {
        const unsigned alphabet = 2 + static_cast<unsigned>(random() % 3);
        const std::size_t window = 1 + random() % 400;
        const CBytes x = round % 2 == 0 ? Periodic(random, random() % 300, alphabet)
                                        : RandomBytes(random, random() % 300, alphabet);
        const CBytes y =
            round % 10 == 0 ? RandomBytes(random, random() % 300, alphabet) : Edited(random, x, alphabet);
        const std::uint64_t rest1 = x.size() + random() % 100, rest2 = y.size() + random() % 100;
        const CBrute expected = BruteForce(x, y, rest1, rest2, window);
        if (!expected.bSeen)
            continue;
        ++checked;
        SCOPED_TRACE(::testing::Message() << "round " << round << " window " << window);
        const CNearestRealignment::CResult result =
            search.Find({x.data(), x.size(), false, rest1}, {y.data(), y.size(), false, rest2}, window);
        ASSERT_EQ(result.found.has_value(), expected.best.has_value());
        if (expected.best)
        {
            EXPECT_EQ(result.found->nFirst, expected.best->a);
            EXPECT_EQ(result.found->nSecond, expected.best->b);
            EXPECT_EQ(result.way.nCost, expected.best->nWay);
        }
    }
    EXPECT_GT(checked, 2000);
}

class CFindShiftTest : public CCompareFixture
{
protected:
    // Compares the pair, then searches from its first discrepancy.
    CShiftResult CompareAndFind(const CBytes& a, const CBytes& b, std::uint64_t window = kDefaultShiftWindow)
    {
        m_host.answers = {EAnswer::Yes}; // files of various sizes
        OpenPair(a, b);
        m_state.Compare(Display());
        EXPECT_FALSE(m_state.m_arrDiscrepancies.empty());
        if (m_state.m_arrDiscrepancies.empty())
            return {};
        m_first = m_state.m_arrDiscrepancies.front();
        return FindShift(m_state, m_first.m_nFirstAddress, m_first.m_nSecondAddress, window);
    }

    void ExpectFound(const CShiftResult& result, std::uint64_t x, std::uint64_t y)
    {
        EXPECT_EQ(result.outcome, EShiftOutcome::Found);
        EXPECT_EQ(result.nFirstAddress, x);
        EXPECT_EQ(result.nSecondAddress, y);
        ExpectIdle();
    }

    CDiscrepancy m_first;
};

// k bytes inserted into or removed from the second file at a random place: the files realign k bytes
// apart right at the first discrepancy.
TEST_F(CFindShiftTest, InsertionsAndRemovalsOfOneTo100000Bytes)
{
    std::mt19937_64 random(2026);
    for (const std::size_t k : {1, 2, 63, 64, 65, 4096, 100000})
        for (const bool bInsert : {true, false})
        {
            SCOPED_TRACE(::testing::Message() << k << (bInsert ? " inserted" : " removed"));
            const CBytes a = RandomBytes(random, 150000 + random() % 200000);
            const std::size_t at = random() % (a.size() - k - 100);
            const CBytes b = bInsert ? Inserted(a, at, RandomBytes(random, k)) : Removed(a, at, k);
            m_host = CScriptedHost();
            const CShiftResult result = CompareAndFind(a, b);
            EXPECT_GE(m_first.m_nFirstAddress, at);
            const std::uint64_t p0 = m_first.m_nFirstAddress;
            ExpectFound(result, bInsert ? p0 : p0 + k, bInsert ? p0 + k : p0);
        }
}

// Zeros before and after the edit point hide where it is; the realignment is where the zeros end in both.
TEST_F(CFindShiftTest, ARunOfZerosAroundTheEditPoint)
{
    std::mt19937_64 random(5);
    const CBytes head = RandomBytes(random, 3000), zeros(200, 0);
    CBytes tail = RandomBytes(random, 3000);
    tail[0] = 0xA5;
    CBytes a = head;
    a.insert(a.end(), zeros.begin(), zeros.end());
    a.insert(a.end(), tail.begin(), tail.end());
    // Zeros inserted among the zeros: the first discrepancy is where the first file's tail begins.
    ExpectFound(CompareAndFind(a, Inserted(a, 3100, CBytes(37, 0))), 3200, 3237);
    EXPECT_EQ(m_first.m_nFirstAddress, 3200u);
    // Random bytes inserted in the middle of the zeros.
    m_host = CScriptedHost();
    CBytes insert = RandomBytes(random, 50);
    insert[0] = 0x5A;
    ExpectFound(CompareAndFind(a, Inserted(a, 3100, insert)), 3100, 3150);
}

// Damage longer than the offsets searched first, then a shift either way.
TEST_F(CFindShiftTest, ARealignmentFarBehindTheFirstDiscrepancy)
{
    std::mt19937_64 random(11);
    const CBytes common = RandomBytes(random, 5000);
    for (const bool bInsert : {true, false})
    {
        CBytes a = RandomBytes(random, 100000), b = RandomBytes(random, 100000);
        (bInsert ? b : a).resize(100000 + 300);
        a.insert(a.end(), common.begin(), common.end());
        b.insert(b.end(), common.begin(), common.end());
        a[0] = static_cast<std::uint8_t>(~b[0]);
        m_host = CScriptedHost();
        ExpectFound(CompareAndFind(a, b), bInsert ? 100000 : 100300, bInsert ? 100300 : 100000);
    }
}

TEST_F(CFindShiftTest, ASubstitutionOnlyRealignsWithoutAShift)
{
    std::mt19937_64 random(6);
    const CBytes a = RandomBytes(random, 50000);
    CBytes b = a;
    for (std::size_t p = 20000; p < 20010; ++p)
        b[p] = static_cast<std::uint8_t>(~a[p]);
    ExpectFound(CompareAndFind(a, b), 20010, 20010);
}

TEST_F(CFindShiftTest, NoRealignmentWithinTheWindow)
{
    std::mt19937_64 random(7);
    const CBytes a = RandomBytes(random, 20000);
    EXPECT_EQ(CompareAndFind(a, RandomBytes(random, 20000)).outcome, EShiftOutcome::NotFound);
    ExpectIdle();
    // A shift of exactly the window is found, one byte more is not.
    m_host = CScriptedHost();
    const CBytes b = Inserted(a, 5000, RandomBytes(random, 1001));
    EXPECT_EQ(CompareAndFind(a, b, 1000).outcome, EShiftOutcome::NotFound);
    ExpectFound(FindShift(m_state, m_first.m_nFirstAddress, m_first.m_nSecondAddress, 1001), 5000, 6001);
}

// The default window runs past the end of both small files; a realignment needs 64 bytes before the end.
TEST_F(CFindShiftTest, AWindowAcrossTheEndOfEitherFile)
{
    std::mt19937_64 random(8);
    const CBytes a = RandomBytes(random, 1000);
    ExpectFound(CompareAndFind(a, Inserted(a, 900, RandomBytes(random, 30))), 900, 930);
    m_host = CScriptedHost();
    ExpectFound(CompareAndFind(a, Removed(a, 900, 30)), 930, 900);
    m_host = CScriptedHost();
    EXPECT_EQ(CompareAndFind(a, Inserted(a, 940, RandomBytes(random, 30))).outcome, EShiftOutcome::NotFound);
    m_host = CScriptedHost();
    EXPECT_EQ(CompareAndFind(a, Removed(a, 900, 40)).outcome, EShiftOutcome::NotFound);
}

TEST_F(CFindShiftTest, EscAsksAndYesStopsTheSearch)
{
    std::mt19937_64 random(9);
    const CBytes a = RandomBytes(random, 3000000);
    const CBytes b = Inserted(a, 1000000, RandomBytes(random, 10));
    m_host.answers = {EAnswer::Yes}; // files of various sizes
    OpenPair(a, b);
    m_state.Compare(Display());
    ASSERT_FALSE(m_state.m_arrDiscrepancies.empty());
    const CDiscrepancy first = m_state.m_arrDiscrepancies.front();
    for (const EAnswer answer : {EAnswer::No, EAnswer::Yes})
    {
        m_host.messages.clear();
        m_host.answers = {answer};
        m_host.escapeAtDrain = {m_host.nDrains + 2};
        const CShiftResult result =
            FindShift(m_state, first.m_nFirstAddress, first.m_nSecondAddress, 1 << 20);
        ASSERT_EQ(m_host.Texts(), std::vector<std::string>{"Interrupt search for a shift?"});
        EXPECT_EQ(m_host.strPane0, "");
        EXPECT_EQ(result.outcome, answer == EAnswer::Yes ? EShiftOutcome::Interrupted : EShiftOutcome::Found);
        ExpectIdle();
    }
}

TEST_F(CFindShiftTest, AFileCutShortIsAReadError)
{
    std::mt19937_64 random(10);
    const CBytes a = RandomBytes(random, 10000);
    OpenPair(a, Inserted(a, 100, RandomBytes(random, 5)));
    std::filesystem::resize_file(m_dir.Path("second.bin"), 50);
    EXPECT_EQ(FindShift(m_state, 100, 100, kDefaultShiftWindow).outcome, EShiftOutcome::Failed);
    EXPECT_EQ(LastText(), "Cannot read the file " + m_dir.Path("second.bin"));
    EXPECT_EQ(m_host.messages.back().strCaption, "Error Reading File");
    ExpectIdle();
}
