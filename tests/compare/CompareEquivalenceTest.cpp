// The block-wise, word-wise comparison must give exactly the records of a plain byte loop.
#include "compare/ByteScan.h"
#include "compare/CDiscrepancyHistogram.h"
#include "compare/ScanBlock.h"
#include "document/CCompareFixture.h"
#include "document/CComparisonRun.h"
#include "document/CLongOperation.h"
#include "document/GroupThousands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

namespace
{
// Sizes and offsets below are written in terms of the block size, so the cases stay on the block
// edges if it changes.
constexpr std::size_t kBlock = kCompareBlockSize;

// What a run must produce. In counting mode the records stay empty, so the differing positions are
// kept apart for checking the histogram.
struct CExpected
{
    std::vector<CDiscrepancy> records;
    std::uint64_t nCounted = 0;
    std::uint64_t nCompared = 0;
    std::vector<std::uint64_t> differing; // positions from the range's start, in every mode
};

// The plain loop over the whole range, with the same limits.
CExpected ByteLoop(const CBytes& a, const CBytes& b, std::uint64_t s1, std::uint64_t s2, std::uint64_t total,
                   std::uint64_t limit, bool bCount)
{
    CExpected e;
    for (std::uint64_t i = 0; i < total; ++i)
    {
        // Set before the bytes are compared, so equal bytes count too, and a stop at the limit
        // leaves it just past the last record: a limit reached at position 40 gives 41.
        e.nCompared = i + 1;
        if (a[s1 + i] == b[s2 + i])
            continue;
        e.differing.push_back(i);
        if (!bCount)
        {
            CDiscrepancy d;
            d.m_nFirstByte = a[s1 + i];
            d.m_nSecondByte = b[s2 + i];
            d.m_nFirstAddress = s1 + i;
            d.m_nSecondAddress = s2 + i;
            // The count before this difference is added, so indexes start at 0.
            d.m_nIndex = static_cast<int>(e.nCounted);
            e.records.push_back(d);
        }
        // The increment comes first and so happens in both modes; the limit ends the loop only
        // when records are kept. With a limit of 1 the first difference is stored and the loop
        // stops there.
        if (++e.nCounted >= limit && !bCount)
            break;
    }
    return e;
}

// Fills eight bytes at a time. The last word is cut to what is left: 13 bytes take one whole word
// and five bytes of a second.
CBytes Random(std::mt19937_64& random, std::size_t size)
{
    CBytes bytes(size);
    for (std::size_t i = 0; i < size; i += 8)
    {
        const std::uint64_t word = random();
        std::memcpy(bytes.data() + i, &word, std::min<std::size_t>(8, size - i));
    }
    return bytes;
}

// A copy with differences: sparse single bytes, dense runs, every byte, or every so many bytes (so that
// limits fall in later blocks).
CBytes Disturb(std::mt19937_64& random, const CBytes& base, int nKind)
{
    CBytes bytes = base;
    if (bytes.empty())
        return bytes;
    // Kind 2 keeps a step of 1 and so changes every byte; kind 3 draws a step of 1 to 5000. When
    // that step is larger than the file, the count below becomes 0 and the copy stays equal.
    const std::size_t nStep = nKind == 3 ? 1 + random() % 5000 : 1;
    const std::size_t n = nKind == 0   ? 1 + random() % 20
                          : nKind == 1 ? 1 + random() % 400
                                       : bytes.size() / nStep;
    for (std::size_t k = 0; k < n; ++k)
    {
        const std::size_t p = nKind >= 2 ? k * nStep : random() % bytes.size();
        // The XOR value is 1 to 255, never 0, so each step changes its byte. Kinds 0 and 1 may
        // draw a position twice, so the real number of differences is left to the byte loop.
        bytes[p] = static_cast<std::uint8_t>(bytes[p] ^ (1 + random() % 255));
    }
    if (nKind == 1) // a dense run across a word
        for (std::size_t p = bytes.size() / 2; p < std::min(bytes.size(), bytes.size() / 2 + 37); ++p)
            bytes[p] = static_cast<std::uint8_t>(~bytes[p]);
    return bytes;
}

// Run on 1, 2, 3 and 8 threads: the workers read ahead of the merge, which must not show.
class CCompareEquivalenceTest : public CCompareFixture, public ::testing::WithParamInterface<unsigned>
{
protected:
    // The store, the summary, the progress and the histogram are those of the plain loop over total bytes.
    void ExpectAsTheLoop(const CExpected& e, std::uint64_t total)
    {
        const CDiscrepancyArray& store = m_state.m_arrDiscrepancies;
        ASSERT_EQ(store.size(), e.records.size());
        for (std::size_t i = 0; i < store.size(); ++i)
        {
            const CDiscrepancy& x = store[i];
            const CDiscrepancy& y = e.records[i];
            ASSERT_TRUE(x.m_nFirstAddress == y.m_nFirstAddress && x.m_nSecondAddress == y.m_nSecondAddress &&
                        x.m_nFirstByte == y.m_nFirstByte && x.m_nSecondByte == y.m_nSecondByte &&
                        x.m_nIndex == y.m_nIndex && !x.m_bChecked)
                << "record " << i;
        }
        // A run that stopped at its limit before the end says so.
        const std::string summary =
            e.nCompared < total ? "Stopped at the limit. Discrepancies: " + GroupThousands(e.nCounted)
            : e.nCounted == 0   ? std::string("No discrepancies are found.")
                                : "The number of discrepancies found: " + GroupThousands(e.nCounted);
        EXPECT_EQ(m_host.strPane1, summary);
        EXPECT_EQ(m_host.progress.back(), PercentOf(e.nCompared, total));
        // The histogram holds what was compared, however far the workers had read ahead.
        const CDiscrepancyHistogram& histogram = m_state.m_arrDiscrepancies.Histogram();
        EXPECT_EQ(histogram.Compared(), e.nCompared);
        EXPECT_EQ(histogram.Stats().nDifferences, e.nCounted);
        std::vector<std::uint64_t> counts(histogram.BucketCount());
        for (std::uint64_t p : e.differing)
            ++counts[histogram.Layout().BucketOf(p)];
        for (std::uint32_t bucket = 0; bucket < histogram.BucketCount(); ++bucket)
            ASSERT_EQ(histogram.Count(bucket), counts[bucket]) << "bucket " << bucket;
    }
};

TEST_P(CCompareEquivalenceTest, RandomFilesAroundBlockBoundaries)
{
    // The fixed seed gives the same rounds in each run and for each thread count. Adding, removing
    // or moving a draw changes all the cases after it.
    std::mt19937_64 random(20261218);
    // Every other round has many blocks: in batches of 2 to 8 blocks on 2 and 3 threads, the last one cut
    // short, and more than 8 threads read at once.
    const std::size_t sizes[] = {1,   7,    8,    9,          63,     255,        256,
                                 257, 4095, 4096, kBlock - 1, kBlock, kBlock + 1, 2 * kBlock + 13};
    const std::size_t manyBlocks[] = {5 * kBlock + 1, 17 * kBlock, 37 * kBlock - 5, 70 * kBlock + 3};
    m_state.m_nCompareThreads = GetParam();
    for (int round = 0; round < 60; ++round)
    {
        const std::size_t size1 = round % 2 == 0 ? sizes[random() % std::size(sizes)]
                                                 : manyBlocks[random() % std::size(manyBlocks)];
        // In about one round of three the second size is drawn anew, so the files may differ in
        // length and the comparison ends with the shorter rest.
        const std::size_t size2 = random() % 3 == 0 ? sizes[random() % std::size(sizes)] : size1;
        const CBytes base = Random(random, std::max(size1, size2));
        const CBytes a(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(size1));
        // The differences are spread over the longer length and the copy is cut afterwards, so
        // some of them may fall beyond its end.
        CBytes b = Disturb(random, base, static_cast<int>(random() % 4));
        b.resize(size2);
        const bool bAdditional = random() % 2 == 0;
        const bool bCount = random() % 4 == 0;
        // No size in the tables is 0, so the remainder is defined and a start lies inside its
        // file, with at least one byte to compare.
        const std::uint64_t s1 = bAdditional ? random() % size1 : 0;
        const std::uint64_t s2 = bAdditional ? random() % size2 : 0;
        const bool bGivenCount = bAdditional && random() % 2 == 0;
        // May be 0, or more than the files have left; the expected total below takes the smaller
        // of the two.
        const std::uint64_t nByteCount = random() % (kBlock + 100);
        const int nInterruption = static_cast<int>(random() % 3);
        const std::uint64_t nGiven = 1 + random() % 2000;
        SCOPED_TRACE(::testing::Message() << "round " << round << " sizes " << size1 << "/" << size2
                                          << " starts " << s1 << "/" << s2 << " count " << bCount);

        m_host = CScriptedHost();
        m_host.answers = {EAnswer::Yes};
        OpenPair(a, b);
        COptionValues values = bAdditional
                                   ? AdditionalValues(EStart::Forward, std::to_string(s1), EStart::Address,
                                                      "", bGivenCount ? EByteCount::Given : EByteCount::ToEnd,
                                                      std::to_string(nByteCount))
                                   : Display();
        if (bAdditional)
        {
            // The second start is given as an address, written as hexadecimal digits without a
            // prefix: 255 becomes FF. The first one is a decimal distance.
            char hex[32];
            std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(s2));
            values.strSecondStart = hex;
        }
        // Counting is drawn in one round of four. The other two modes must both store the records
        // of the same byte loop.
        values.eMode = bCount         ? ECompareMode::Count
                       : random() % 2 ? ECompareMode::FirstMaster
                                      : ECompareMode::Display;
        // The cast relies on the order of EInterruption and must agree with the limit worked out
        // below: 0 stops at the first discrepancy, 1 at kMaxDiscrepancies, 2 at the given number.
        values.eInterruption = static_cast<EInterruption>(nInterruption);
        values.strInterruptionCount = std::to_string(nGiven);
        m_state.Compare(values);

        // Computed here from the sizes and starts alone, so a wrong range in the comparison shows
        // up as a difference from the loop.
        std::uint64_t total = std::min(size1 - s1, size2 - s2);
        if (bGivenCount)
            total = std::min(total, nByteCount);
        const std::uint64_t limit = nInterruption == 0 ? 1 : nInterruption == 1 ? kMaxDiscrepancies : nGiven;
        const CExpected e = ByteLoop(a, b, s1, s2, total, limit, bCount);
        ExpectAsTheLoop(e, total);
    }
}

// The limit falls on a block's only, first or last record while workers scanned that block, and the
// blocks after it, with a larger budget: what counts as compared ends at the last record kept.
TEST_P(CCompareEquivalenceTest, TheLimitEndsTheComparedBytesAtItsRecord)
{
    // With blocks numbered from 0, one record a block puts the 16th in block 15, at offset 100.
    // With two a block, the 15th and 16th are the first and last of block 7, and the 9th is the
    // first of block 4, so there the compared bytes end at 4 * kBlock + 1.
    const struct
    {
        std::vector<std::size_t> offsets; // of the discrepancies in every block
        std::uint64_t nLimit;
    } cases[] = {{{100}, 16}, {{10, kBlock - 10}, 15}, {{10, kBlock - 10}, 16}, {{0, kBlock - 1}, 9}};
    m_state.m_nCompareThreads = GetParam();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "limit " << c.nLimit << " offsets " << c.offsets.size());
        m_host = CScriptedHost();
        const CBytes a(40 * kBlock, 'a');
        CBytes b = a;
        for (std::size_t block = 0; block < 40; ++block)
            for (const std::size_t offset : c.offsets)
                b[block * kBlock + offset] = 'b';
        OpenPair(a, b);
        COptionValues values = Display();
        values.eInterruption = EInterruption::GivenNumber;
        values.strInterruptionCount = std::to_string(c.nLimit);
        m_state.Compare(values);
        ExpectAsTheLoop(ByteLoop(a, b, 0, 0, a.size(), c.nLimit, false), a.size());
    }
}

// 0 is the default count; the last, one for each processor.
INSTANTIATE_TEST_SUITE_P(Threads, CCompareEquivalenceTest,
                         ::testing::Values(1u, 2u, 3u, 8u, 0u,
                                           std::max(1u, std::thread::hardware_concurrency())));

TEST(ByteScanTest, MatchesAPlainLoopAtEveryAlignment)
{
    std::mt19937_64 random(7);
    // Long enough for the largest offset and length together, 8 + 1100 bytes.
    const CBytes a = Random(random, 1200);
    for (std::size_t offset = 0; offset < 9; ++offset)
        for (std::size_t length : {0, 1, 7, 8, 9, 255, 256, 257, 600, 1100})
            for (std::size_t where : {std::size_t(0), length / 2, length - 1, length})
            {
                // A position equal to the length changes nothing here. For length 0, length - 1
                // wraps to the largest value, which the test against the length also leaves out.
                CBytes b = a;
                if (where < length)
                    b[offset + where] ^= 0x80;
                // Adds a second difference at the end, in the lowest bit where the first used the
                // highest. If both hit the last byte it becomes 0x81 away from the original and
                // still counts once.
                if (where < length && length > 3)
                    b[offset + length - 1] ^= 0x01;
                // The length itself is the answer expected when the bytes are equal.
                std::size_t first = length;
                std::uint64_t count = 0;
                for (std::size_t i = 0; i < length; ++i)
                {
                    if (a[offset + i] != b[offset + i])
                    {
                        first = std::min(first, i);
                        ++count;
                    }
                }
                EXPECT_EQ(FindDifference(a.data() + offset, b.data() + offset, length), first)
                    << offset << " " << length << " " << where;
                EXPECT_EQ(MeasureDifferences(a.data() + offset, b.data() + offset, length).nDifferences,
                          count)
                    << offset << " " << length << " " << where;
            }
}
// The block scan alone: records carry both bases, the budget stops it just after the record that uses it
// up, and counting keeps no record.
TEST(ScanBlockTest, BasesBudgetAndCounting)
{
    const CBytes a = Counting(100);
    const CBytes b = Changed(a, {3, 40, 41, 99});
    // The budget of 10 exceeds the four differences, so the whole block is scanned. The second
    // record is at offset 40, which the bases turn into 1000 + 40 and 20 + 40.
    const CBlockScan all = ScanBlock(a.data(), b.data(), a.size(), 1000, 20, false, 10, {1000, 20, 100});
    ASSERT_EQ(all.arrRecords.size(), 4u);
    EXPECT_EQ(all.arrRecords[1].m_nFirstAddress, 1040u);
    EXPECT_EQ(all.arrRecords[1].m_nSecondAddress, 60u);
    EXPECT_EQ(all.arrRecords[1].m_nFirstByte, a[40]);
    EXPECT_EQ(all.arrRecords[1].m_nSecondByte, b[40]);
    EXPECT_EQ(all.nScanned, 100u);

    // The differences at 3 and 40 use up the budget of 2, so 41 bytes are scanned and the
    // difference at offset 41 is not counted.
    const CBlockScan two = ScanBlock(a.data(), b.data(), a.size(), 0, 0, false, 2, {0, 0, 100});
    EXPECT_EQ(two.arrRecords.size(), 2u);
    EXPECT_EQ(two.Differences(), 2u);
    EXPECT_EQ(two.nScanned, 41u);

    // A budget of 1 does not stop a counting scan: all four differences are counted over the full
    // 100 bytes.
    const CBlockScan counted = ScanBlock(a.data(), b.data(), a.size(), 0, 0, true, 1, {0, 0, 100});
    EXPECT_TRUE(counted.arrRecords.empty());
    EXPECT_EQ(counted.Differences(), 4u);
    EXPECT_EQ(counted.nScanned, 100u);
}
} // namespace
