// The histogram of a run: its buckets, and the runs and one-bit differences of what was compared, against
// plain loops over the bytes.
#include "compare/ByteScan.h"
#include "compare/CDiscrepancyHistogram.h"
#include "document/CCompareFixture.h"
#include "document/CComparisonRun.h"

#include <bit>
#include <random>

namespace
{
// The stats of positions [from, to) of a and b, one byte at a time.
CDifferenceStats PlainStats(const std::uint8_t* a, const std::uint8_t* b, std::size_t count)
{
    // Serves as the reference for the measured stats, so it keeps just two pieces of state: the
    // length of the run in progress, which is 0 after an equal byte, and whether an equal byte has
    // been met yet.
    CDifferenceStats s;
    s.nLength = count;
    std::uint64_t current = 0;
    bool bEqualSeen = false;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (a[i] == b[i])
        {
            bEqualSeen = true;
            current = 0;
            continue;
        }
        ++s.nDifferences;
        // The XOR leaves the changed bits set, so a popcount of 1 marks a one-bit difference: 0x41
        // against 0x51 gives 0x10 and counts, 0x00 against 0xFF does not.
        s.nOneBit += std::popcount(static_cast<unsigned>(a[i] ^ b[i])) == 1 ? 1 : 0;
        // A run is counted on its first byte, while current is still 0. This must come before the
        // next line, which increments current.
        s.nRuns += current == 0 ? 1 : 0;
        s.nLongest = std::max(s.nLongest, ++current);
        if (!bEqualSeen)
            s.nLeading = current;
    }
    // If the last byte was equal, current is 0 and there is no trailing run. If every byte
    // differed, leading, trailing and longest all equal the count.
    s.nTrailing = current;
    return s;
}

void ExpectSameStats(const CDifferenceStats& x, const CDifferenceStats& y)
{
    EXPECT_EQ(x.nLength, y.nLength);
    EXPECT_EQ(x.nDifferences, y.nDifferences);
    EXPECT_EQ(x.nOneBit, y.nOneBit);
    EXPECT_EQ(x.nRuns, y.nRuns);
    EXPECT_EQ(x.nLongest, y.nLongest);
    EXPECT_EQ(x.nLeading, y.nLeading);
    EXPECT_EQ(x.nTrailing, y.nTrailing);
}

// A copy with runs of differences of every length from 1 to 40 and a few long ones, some of them changed
// in one bit only.
CBytes WithRuns(std::mt19937_64& random, CBytes bytes, int nRuns)
{
    // The empty check also protects the modulo by bytes.size() below from dividing by zero.
    for (int k = 0; k < nRuns && !bytes.empty(); ++k)
    {
        const std::size_t length = random() % 8 == 0 ? 300 + random() % 3000 : 1 + random() % 40;
        const std::size_t at = random() % bytes.size();
        const bool bOneBit = random() % 2 == 0;
        // The mask is never 0, so a single pass changes each byte it touches, and a run that would
        // pass the end is cut there. Runs may overlap, and a second mask can restore a byte, so
        // the callers count the differences afresh instead of deriving them from nRuns.
        for (std::size_t p = at; p < std::min(bytes.size(), at + length); ++p)
            bytes[p] ^= bOneBit ? static_cast<std::uint8_t>(1u << (random() % 8))
                                : static_cast<std::uint8_t>(1 + random() % 255);
    }
    return bytes;
}
} // namespace

TEST(HistogramLayoutTest, BucketsCoverTheRangeInNearlyEqualParts)
{
    // The totals lie below, at and just above the 4096-bucket cap, then go up to the largest
    // 64-bit value, where a position times 4096 no longer fits in 64 bits.
    for (const std::uint64_t total :
         {1ull, 2ull, 4095ull, 4096ull, 4097ull, 10000ull, (1ull << 40) + 3, 18446744073709551615ull})
    {
        SCOPED_TRACE(total);
        const CHistogramLayout layout{0, 0, total};
        const std::uint32_t n = layout.BucketCount();
        ASSERT_EQ(n, std::min<std::uint64_t>(4096, total));
        EXPECT_EQ(layout.BucketStart(0), 0u);
        EXPECT_EQ(layout.BucketStart(n), total);
        // The rounded-down size. A total below 4096 gives one bucket per position, so it is 1
        // there; 4097 positions give 4095 buckets of 1 and a single one of 2.
        const std::uint64_t small = total / n;
        for (std::uint32_t b = 0; b < n; ++b)
        {
            const std::uint64_t start = layout.BucketStart(b);
            const std::uint64_t size = layout.BucketStart(b + 1) - start;
            ASSERT_TRUE(size == small || size == small + 1) << b;
            // BucketStart and BucketOf have to be inverse at both edges: the first and the last
            // position of a bucket map back to it, which leaves no gap or overlap between
            // neighbours.
            ASSERT_EQ(layout.BucketOf(start), b);
            ASSERT_EQ(layout.BucketOf(start + size - 1), b);
        }
    }
    // 10 000 positions: buckets of 2 and 3 positions, the last one of 2.
    const CHistogramLayout layout{0, 0, 10000};
    // Bucket 1 starts at 10000 / 4096 = 2.44 rounded up, which is 3. The other way, position 2
    // gives 2 * 4096 / 10000 = 0.8, bucket 0, and position 3 gives 1.2, bucket 1.
    EXPECT_EQ(layout.BucketStart(1), 3u);
    EXPECT_EQ(layout.BucketOf(2), 0u);
    EXPECT_EQ(layout.BucketOf(3), 1u);
    EXPECT_EQ(layout.BucketStart(4095), 9998u);
    EXPECT_EQ(layout.BucketOf(9999), 4095u);
    EXPECT_EQ(CHistogramLayout{}.BucketCount(), 0u);
}

// The word-wise measure at every alignment and length, and stats joined at every split point, match the
// plain loop.
TEST(DifferenceStatsTest, MeasureAndAppendMatchAPlainLoop)
{
    std::mt19937_64 random(14);
    for (int round = 0; round < 20; ++round)
    {
        const CBytes a = RandomBytes(random, 1100);
        // Round 0 compares identical buffers, so the case without any difference is covered too.
        const CBytes b = round == 0 ? a : WithRuns(random, a, 1 + round * 3);
        // Offsets 0 to 8 go through each alignment within an 8-byte word, and the lengths sit
        // around 8 and 256. The largest end, 8 + 1090, stays within the 1100 bytes.
        for (std::size_t offset = 0; offset < 9; ++offset)
            for (std::size_t length : {0, 1, 7, 8, 9, 255, 256, 257, 600, 1090})
            {
                SCOPED_TRACE(::testing::Message() << round << " " << offset << " " << length);
                ExpectSameStats(MeasureDifferences(a.data() + offset, b.data() + offset, length),
                                PlainStats(a.data() + offset, b.data() + offset, length));
            }
        const CDifferenceStats whole = PlainStats(a.data(), b.data(), 700);
        // The first split is 0, so an empty left part is joined as well. The later ones advance by
        // 1 to 5 positions and often fall inside a run, which Append must then count once, with
        // its two pieces added up for the longest run.
        for (std::size_t split = 0; split <= 700; split += 1 + random() % 5)
        {
            SCOPED_TRACE(::testing::Message() << round << " split " << split);
            CDifferenceStats joined = PlainStats(a.data(), b.data(), split);
            joined.Append(PlainStats(a.data() + split, b.data() + split, 700 - split));
            ExpectSameStats(joined, whole);
        }
    }
    // Every byte differing, one bit or more.
    const CBytes zeros(64, 0), ones(64, 1), all(64, 0xFF);
    // The values follow the order length, differences, one-bit, runs, longest, leading, trailing.
    // The two expectations differ in the third only: 0 against 1 is one bit, 0 against 0xFF is
    // eight.
    ExpectSameStats(MeasureDifferences(zeros.data(), ones.data(), 64), {64, 64, 64, 1, 64, 64, 64});
    ExpectSameStats(MeasureDifferences(zeros.data(), all.data(), 64), {64, 64, 0, 1, 64, 64, 64});
}

class CDiscrepancyHistogramTest : public CCompareFixture
{
protected:
    // The histogram holds what a plain loop finds over the first nCompared of the range's total positions
    // (first file from s1, second from s2).
    void ExpectPlainHistogram(const CBytes& a, const CBytes& b, std::uint64_t s1, std::uint64_t s2,
                              std::uint64_t total, std::uint64_t nCompared)
    {
        const CDiscrepancyHistogram& h = m_state.m_arrDiscrepancies.Histogram();
        EXPECT_EQ(h.Layout().nFirstStart, s1);
        EXPECT_EQ(h.Layout().nSecondStart, s2);
        ASSERT_EQ(h.Layout().nTotal, total);
        const std::uint64_t n = std::min<std::uint64_t>(4096, total);
        ASSERT_EQ(h.BucketCount(), n);
        std::vector<std::uint64_t> expected(n, 0);
        // Buckets are scaled by the whole range, not by the part compared, so a run that stopped
        // early leaves its later buckets at 0. The plain product is enough here because the totals
        // in these tests are small.
        for (std::uint64_t p = 0; p < nCompared; ++p)
            if (a[s1 + p] != b[s2 + p])
                ++expected[p * n / total];
        for (std::uint32_t bucket = 0; bucket < n; ++bucket)
            ASSERT_EQ(h.Count(bucket), expected[bucket]) << "bucket " << bucket;
        ExpectSameStats(h.Stats(), PlainStats(a.data() + s1, b.data() + s2, nCompared));
    }

    // The values are taken by copy, so setting the mode does not touch the caller's options.
    void CompareIn(ECompareMode eMode, COptionValues values)
    {
        values.eMode = eMode;
        m_state.Compare(values);
    }
};

// Display and counting mode give the same histogram.
class CHistogramModeTest : public CDiscrepancyHistogramTest,
                           public ::testing::WithParamInterface<ECompareMode>
{
};

TEST_P(CHistogramModeTest, BucketEdgesAndTheLastBucket)
{
    const CBytes a = Counting(10000);
    CBytes b = Changed(a, {0, 2, 3, 9998, 9999});
    // These 40 bytes differ in one bit each and are the only ones expected in nOneBit. With the
    // runs at 0, at 2 to 3 and at 9998 to 9999 they make the 4 runs checked below.
    for (std::size_t p = 100; p < 140; ++p)
        b[p] ^= 0x10;
    OpenPair(a, b);
    CompareIn(GetParam(), Display());
    const CDiscrepancyHistogram& h = m_state.m_arrDiscrepancies.Histogram();
    EXPECT_EQ(h.Count(0), 2u); // positions 0 and 2
    EXPECT_EQ(h.Count(1), 1u); // position 3
    EXPECT_EQ(h.Count(4095), 2u);
    EXPECT_EQ(h.Stats().nRuns, 4u);
    EXPECT_EQ(h.Stats().nLongest, 40u);
    EXPECT_EQ(h.Stats().nOneBit, 40u);
    ExpectPlainHistogram(a, b, 0, 0, 10000, 10000);
}

TEST_P(CHistogramModeTest, ARangeShorterThanTheBucketsHasABucketPerByte)
{
    const CBytes a = Counting(1000);
    const CBytes b = Changed(a, {0, 1, 500, 999});
    OpenPair(a, b);
    CompareIn(GetParam(), Display());
    // With fewer than 4096 positions the bucket number is the position itself, so the difference
    // at 999 is alone in bucket 999.
    ASSERT_EQ(m_state.m_arrDiscrepancies.Histogram().BucketCount(), 1000u);
    EXPECT_EQ(m_state.m_arrDiscrepancies.Histogram().Count(999), 1u);
    ExpectPlainHistogram(a, b, 0, 0, 1000, 1000);
}

TEST_P(CHistogramModeTest, StartOffsetsAndAByteCount)
{
    std::mt19937_64 random(8);
    const CBytes a = RandomBytes(random, 20000);
    const CBytes b = WithRuns(random, a, 60);
    OpenPair(a, b);
    // The first file from 100, the second from 0x40, 9 000 bytes.
    CompareIn(GetParam(),
              AdditionalValues(EStart::Forward, "100", EStart::Address, "40", EByteCount::Given, "9000"));
    // The second start is read as hexadecimal, 0x40 = 64. Bucket 0 begins at the start offsets and
    // the layout spans the 9000 bytes asked for, not the file size.
    ExpectPlainHistogram(a, b, 100, 0x40, 9000, 9000);
}

TEST_P(CHistogramModeTest, SeededRandomPairsAcrossBlocks)
{
    std::mt19937_64 random(1412);
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE(round);
        // Two full blocks and up to 4999 bytes more, so stats have to be carried over block
        // boundaries and the last block is usually a short one.
        const std::size_t size = kCompareBlockSize * 2 + random() % 5000;
        const CBytes a = RandomBytes(random, size);
        CBytes b = WithRuns(random, a, 200);
        // A run across the first block boundary.
        for (std::size_t p = kCompareBlockSize - 20; p < kCompareBlockSize + 20; ++p)
            b[p] = static_cast<std::uint8_t>(~a[p]);
        // Each round gets a fresh host, so nothing recorded in an earlier round carries over.
        m_host = CScriptedHost();
        OpenPair(a, b);
        CompareIn(GetParam(), Display());
        ExpectPlainHistogram(a, b, 0, 0, size, size);
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, CHistogramModeTest,
                         ::testing::Values(ECompareMode::Display, ECompareMode::Count),
                         [](const ::testing::TestParamInfo<ECompareMode>& info)
                         { return info.param == ECompareMode::Display ? "Display" : "Counting"; });

// A run that stops at its limit leaves the rest of the range at 0.
TEST_F(CDiscrepancyHistogramTest, ARunStoppedByItsLimitCoversWhatItCompared)
{
    const CBytes a = Counting(20000);
    const CBytes b = Changed(a, {10, 11, 5000, 5001, 15000});
    OpenPair(a, b);
    COptionValues values = Display();
    values.eInterruption = EInterruption::GivenNumber;
    values.strInterruptionCount = "3";
    m_state.Compare(values);
    // The third difference is at 5000, so positions 0 to 5000 count as compared. The one at 5001
    // belongs to the same bucket, 5001 * 4096 / 20000 = 1024, and must be missing from it: the
    // bucket holds 1, not 2.
    EXPECT_EQ(m_state.m_arrDiscrepancies.Histogram().Compared(), 5001u);
    ExpectPlainHistogram(a, b, 0, 0, 20000, 5001);
}

TEST_F(CDiscrepancyHistogramTest, EmptyBeforeARunAndAfterReset)
{
    EXPECT_TRUE(m_state.m_arrDiscrepancies.Histogram().IsEmpty());
    const CBytes a = Counting(5000);
    OpenPair(a, Changed(a, {7}));
    m_state.Compare(Display());
    EXPECT_FALSE(m_state.m_arrDiscrepancies.Histogram().IsEmpty());
    EXPECT_EQ(m_state.m_arrDiscrepancies.Histogram().Stats().nDifferences, 1u);
    // Taken after the run, so that the increase checked below can only come from Reset, which has
    // to show the emptied histogram again.
    const int shown = m_host.nHistogramShown;
    m_state.Reset();
    EXPECT_TRUE(m_state.m_arrDiscrepancies.Histogram().IsEmpty());
    EXPECT_GT(m_host.nHistogramShown, shown);
}
