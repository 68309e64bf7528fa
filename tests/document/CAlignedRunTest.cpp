// An aligned comparison run through the state, as the window and kiv-cli start it.
#include "document/CAlignedRun.h"

#include "CCompareFixture.h"
#include "compare/CRowRanges.h"

#include <unistd.h>

namespace
{
constexpr std::size_t kBlock = kCompareBlockSize;

class CAlignedRunTest : public CCompareFixture
{
protected:
    static COptionValues Aligned(ECompareMode mode = ECompareMode::Display)
    {
        COptionValues values = Display();
        values.eMode = mode;
        values.bAlign = true;
        return values;
    }

    // 4 blocks of counting bytes; the second has 10 bytes inserted at 1000, 3 substituted at 50000 and
    // 20 removed at 300000: one gap, three discrepancies, one gap.
    void OpenEditedPair()
    {
        const CBytes first = Counting(4 * kBlock);
        CBytes second(first.begin(), first.begin() + 1000);
        second.insert(second.end(), 10, 0xEE);
        second.insert(second.end(), first.begin() + 1000, first.begin() + 300000);
        second.insert(second.end(), first.begin() + 300020, first.end());
        for (std::size_t k = 0; k < 3; ++k)
            second[50010 + k] = static_cast<std::uint8_t>(~second[50010 + k]);
        OpenPair(first, second);
    }
};

TEST_F(CAlignedRunTest, EntriesInOrderWithBothAddressesAndTheSummary)
{
    OpenEditedPair();
    const CRunEnd end = m_state.Compare(Aligned());
    const CDiscrepancyArray& store = m_state.m_arrDiscrepancies;
    ASSERT_EQ(store.size(), 5u);
    EXPECT_EQ(store[0].m_eGap, EGap::InSecond);
    EXPECT_EQ(store[0].m_nFirstAddress, 1000u);
    EXPECT_EQ(store[0].m_nSecondAddress, 1000u);
    EXPECT_EQ(store[0].GapLength(), 10u);
    for (std::size_t k = 0; k < 3; ++k)
    {
        EXPECT_FALSE(store[1 + k].IsGap());
        EXPECT_EQ(store[1 + k].m_nFirstAddress, 50000u + k);
        EXPECT_EQ(store[1 + k].m_nSecondAddress, 50010u + k);
        EXPECT_EQ(store[1 + k].m_nIndex, static_cast<int>(1 + k));
    }
    EXPECT_EQ(store[4].m_eGap, EGap::InFirst);
    EXPECT_EQ(store[4].m_nFirstAddress, 300000u);
    EXPECT_EQ(store[4].m_nSecondAddress, 300010u);
    EXPECT_EQ(store[4].GapLength(), 20u);
    EXPECT_EQ(m_state.m_arrDiscrepancies.GapRows(), (std::vector<std::uint32_t>{0, 4}));
    // Files of various sizes are what an aligned comparison is for: no question.
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(LastText(),
              "The comparison is completed.\nThe number of discrepancies found: 3, gaps: 2 (30 bytes)");
    EXPECT_EQ(m_host.strPane1, "Discrepancies: 3, gaps: 2");
    EXPECT_EQ(m_host.nRows, 5u);
    EXPECT_TRUE(end.Completed());
    EXPECT_TRUE(m_state.m_bHaveResults);
    ExpectIdle();

    // Rows leaving move the gaps up with them.
    CRowRanges leaving;
    leaving.Add(1, 2);
    m_state.m_arrDiscrepancies.Remove(leaving);
    EXPECT_EQ(m_state.m_arrDiscrepancies.GapRows(), (std::vector<std::uint32_t>{0, 2}));
    m_state.m_arrDiscrepancies.Reset();
    EXPECT_TRUE(m_state.m_arrDiscrepancies.GapRows().empty());
}

// The limit counts discrepancies and gaps together and ends the run after its last entry; the counting
// mode counts the discrepancies and the gap bytes and keeps nothing.
TEST_F(CAlignedRunTest, LimitAndCountingMode)
{
    OpenEditedPair();
    COptionValues values = Aligned();
    values.eInterruption = EInterruption::GivenNumber;
    values.strInterruptionCount = "2";
    const CRunEnd end = m_state.Compare(values);
    ASSERT_EQ(m_state.m_arrDiscrepancies.size(), 2u);
    EXPECT_TRUE(end.LimitReached());
    EXPECT_EQ(end.nFirstNext, 50001u);
    EXPECT_EQ(end.nSecondNext, 50011u);
    EXPECT_EQ(LastText(), "The comparison stopped at the limit of discrepancies: nothing was compared from "
                          "000000000000C351 of the first file and 000000000000C35B of the second file on.\n"
                          "The number of discrepancies found: 1, gaps: 1 (10 bytes)");
    EXPECT_EQ(m_host.strPane1, "Stopped at the limit. Discrepancies: 1, gaps: 1");

    m_state.Compare(Aligned(ECompareMode::Count));
    EXPECT_TRUE(m_state.m_arrDiscrepancies.empty());
    EXPECT_EQ(LastText(),
              "The comparison is completed.\nThe number of discrepancies found: 3, gaps: 2 (30 bytes)");
    EXPECT_EQ(m_state.m_arrDiscrepancies.Histogram().Stats().nDifferences, 3u);
    ExpectIdle();
}

// Where nothing realigns the walk compares positions one by one; the counting mode counts them from the
// bytes, and its counts, stats and histogram are those of the listing mode.
TEST_F(CAlignedRunTest, CountingModeCountsUnrelatedStretchesAsTheListingModeLists)
{
    std::mt19937_64 random(11);
    const CBytes common = RandomBytes(random, 2 * kBlock);
    CBytes first = RandomBytes(random, 3 * kBlock), second = RandomBytes(random, 3 * kBlock + 700);
    first.insert(first.end(), common.begin(), common.end());
    second.insert(second.end(), common.begin(), common.begin() + 5000);
    second.insert(second.end(), common.begin() + 5040, common.end());
    OpenPair(first, second);
    m_state.m_nAlignWindow = 4096;
    for (const unsigned threads : {1u, 4u})
    {
        m_state.m_nCompareThreads = threads;
        m_state.Compare(Aligned());
        const std::string listed = LastText();
        const CDiscrepancyHistogram histogram = m_state.m_arrDiscrepancies.Histogram();
        m_state.Compare(Aligned(ECompareMode::Count));
        EXPECT_EQ(LastText(), listed);
        const CDiscrepancyHistogram& counted = m_state.m_arrDiscrepancies.Histogram();
        const CDifferenceStats &a = histogram.Stats(), &b = counted.Stats();
        EXPECT_EQ(std::tie(a.nLength, a.nDifferences, a.nOneBit, a.nRuns, a.nLongest),
                  std::tie(b.nLength, b.nDifferences, b.nOneBit, b.nRuns, b.nLongest));
        ASSERT_EQ(histogram.BucketCount(), counted.BucketCount());
        for (std::uint32_t k = 0; k < counted.BucketCount(); ++k)
            EXPECT_EQ(histogram.Count(k), counted.Count(k)) << "bucket " << k;
    }
}

// The editing modes do not align; identical files are identical aligned too.
TEST_F(CAlignedRunTest, EditingModesDoNotAlignAndIdenticalFilesFindNothing)
{
    OpenPair(Counting(5000), Counting(5000));
    m_state.Compare(Aligned());
    EXPECT_EQ(LastText(), "The comparison is completed.\nNo discrepancies are found.");
    OpenPair(Counting(5000), Changed(Counting(5000), {7}));
    m_state.Compare(Aligned(ECompareMode::FirstMaster));
    EXPECT_FALSE(m_state.m_settings.m_bAlign);
    EXPECT_EQ(LastText(), "The comparison is completed.\nThe number of discrepancies found: 1");
}

TEST_F(CAlignedRunTest, EscapeYesSaysWhereTheWalkStopped)
{
    m_state.m_nCompareThreads = 1;
    OpenPair(CBytes(200 * kBlock, 0), CBytes(200 * kBlock, 0));
    m_host.escapeAtDrain = {2};
    m_host.answers = {EAnswer::Yes};
    const CRunEnd end = m_state.Compare(Aligned());
    EXPECT_TRUE(end.Interrupted());
    EXPECT_EQ(end.nFirstNext, end.nSecondNext);
    EXPECT_GT(end.nFirstNext, 0u);
    EXPECT_LT(end.nFirstNext, 200 * kBlock);
    ExpectIdle();
}

// A file that shrinks under the walk is a read error of that file, on one thread or through the pools:
// those of equal stretches and those of the positions a counting walk compares one by one.
TEST_F(CAlignedRunTest, ReadErrorResetsAndNamesTheFile)
{
    std::mt19937_64 random(12);
    const CBytes equal(200 * kBlock, 3), unrelated1 = RandomBytes(random, 200 * kBlock),
                                         unrelated2 = RandomBytes(random, 200 * kBlock);
    for (const bool bCounting : {false, true})
        for (const unsigned threads : {1u, 8u})
        {
            SCOPED_TRACE(::testing::Message() << threads << " threads, counting " << bCounting);
            m_host = CScriptedHost();
            m_state.m_nCompareThreads = threads;
            OpenPair(bCounting ? unrelated1 : equal, bCounting ? unrelated2 : equal);
            m_host.onDrainContext = const_cast<char*>(m_state.Slot(kSecondSide).m_strPath.c_str());
            m_host.onDrain = [](int drain, void* path)
            {
                if (drain == 1)
                    ::truncate(static_cast<const char*>(path), 100 * kBlock);
            };
            const std::string named = m_state.Slot(kSecondSide).m_strPath;
            m_state.Compare(Aligned(bCounting ? ECompareMode::Count : ECompareMode::Display));
            EXPECT_EQ(LastText(), "Cannot read the file " + named);
            EXPECT_FALSE(m_state.Slot(kFirstSide).m_bOpen || m_state.Slot(kSecondSide).m_bOpen);
            ExpectIdle();
        }
}
} // namespace
