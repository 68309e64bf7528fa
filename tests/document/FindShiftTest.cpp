// Find Shift: the earliest realignment of two files that slipped apart, against a brute-force search, and
// the long operation over the open files.
#include "document/FindShift.h"

#include "CCompareFixture.h"
#include "compare/FindRealignment.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <tuple>
#include <vector>

namespace
{
// Every pair of offsets, in the order of the rule: smallest min(i, j), then |j - i|, then j > i.
std::optional<CRealignment> BruteForce(const CBytes& a, const CBytes& b, std::size_t window,
                                       std::size_t length)
{
    auto fits = [&](const CBytes& bytes, std::size_t at)
    { return at <= window && at + length <= bytes.size(); };
    auto equal = [&](std::size_t i, std::size_t j)
    { return fits(a, i) && fits(b, j) && std::equal(a.begin() + i, a.begin() + i + length, b.begin() + j); };
    for (std::size_t m = 0; m <= window; ++m)
        for (std::size_t d = 0; d <= window; ++d)
        {
            if (equal(m, m + d))
                return CRealignment{m, m + d};
            if (d > 0 && equal(m + d, m))
                return CRealignment{m + d, m};
        }
    return std::nullopt;
}

CRealignmentSearch Search(const CBytes& a, const CBytes& b, std::size_t window, std::size_t length,
                          std::size_t near, unsigned nThreads = 1,
                          std::size_t groupSize = std::size_t{1} << 13)
{
    return FindRealignment(a.data(), a.size(), b.data(), b.size(), window, length, {}, nThreads, near,
                           groupSize);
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
} // namespace

// Small alphabets and short matches make many near-misses and ties, so the order of the rule shows.
TEST(FindRealignmentTest, MatchesABruteForceSearch)
{
    std::mt19937_64 random(1414);
    for (int round = 0; round < 3000; ++round)
    {
        const unsigned alphabet = 2 + static_cast<unsigned>(random() % 3);
        const std::size_t length = 1 + random() % 6;
        const std::size_t window = random() % 40;
        const CBytes a = RandomBytes(random, random() % 50, alphabet);
        const CBytes b = RandomBytes(random, random() % 50, alphabet);
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << " length " << length << " window " << window);
        const std::optional<CRealignment> expected = BruteForce(a, b, window, length);
        // However few offsets are searched first, and however the whole window is shared out in groups
        // and threads (every eighth round, for time), the answer is the same.
        const std::size_t groupSize = 1 + random() % 4;
        std::vector<std::tuple<std::size_t, unsigned, std::size_t>> searches = {
            {1, 1, groupSize}, {1 + random() % 8, 1, groupSize}, {std::size_t(1) << 16, 1, groupSize}};
        if (round % 8 == 0)
            searches.insert(searches.end(), {{1, 3, groupSize}, {1, 2, std::size_t{1} << 13}});
        for (const auto& [near, nThreads, nGroupSize] : searches)
        {
            SCOPED_TRACE(::testing::Message()
                         << "near " << near << " threads " << nThreads << " group size " << nGroupSize);
            const CRealignmentSearch search = Search(a, b, window, length, near, nThreads, nGroupSize);
            EXPECT_FALSE(search.bStopped);
            ASSERT_EQ(search.found.has_value(), expected.has_value());
            if (expected)
            {
                EXPECT_EQ(search.found->nFirst, expected->nFirst);
                EXPECT_EQ(search.found->nSecond, expected->nSecond);
            }
        }
    }
}

TEST(FindRealignmentTest, TheProgressFunctionCanStopIt)
{
    std::mt19937_64 random(3);
    const CBytes a = RandomBytes(random, 300000), b = RandomBytes(random, 300000);
    for (const unsigned nThreads : {1u, 4u})
    {
        int calls = 0;
        std::uint64_t last = 0;
        const CRealignmentSearch search = FindRealignment(
            a.data(), a.size(), b.data(), b.size(), 200000, 64,
            [&](std::uint64_t done, std::uint64_t total)
            {
                EXPECT_LE(done, total);
                EXPECT_GT(done, last);
                last = done;
                return ++calls == 3;
            },
            nThreads);
        EXPECT_TRUE(search.bStopped) << nThreads << " threads";
        EXPECT_FALSE(search.found);
        EXPECT_EQ(calls, 3);
    }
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
