// Comparisons on several threads: the workers read ahead of the merge, and none of that may show in the
// records, the count, the progress or what is left running.
#include "compare/CScanPool.h"

#include "compare/CompareThreads.h"
#include "compare/WorkerThread.h"
#include "document/CCompareFixture.h"
#include "document/CLongOperation.h"
#include "support/BytesRead.h"

#include <dirent.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr std::size_t kBlock = kCompareBlockSize;

// The threads of this process now.
int ThreadCount()
{
    int count = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    while (const dirent* entry = ::readdir(tasks))
        count += entry->d_name[0] != '.' ? 1 : 0;
    ::closedir(tasks);
    return count;
}

// The same once it is steady: a thread that was joined may still be listed for a moment after it ended.
// A thread is started and joined before the first count: ThreadSanitizer starts a thread of its own at
// the process's first thread start, and keeps it.
int SteadyThreadCount()
{
    static const bool bStarted = []
    {
        std::thread([] {}).join();
        return true;
    }();
    (void)bStarted;
    int count = ThreadCount();
    for (int i = 0; i < 100; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int now = ThreadCount();
        if (now == count)
            break;
        count = now;
    }
    return count;
}

// The bytes this process has read once the workers have stopped reading: nothing read for 150 ms
// (reading the count itself reads less than a block).
std::uint64_t SteadyBytesRead()
{
    std::uint64_t count = BytesRead("self");
    for (int nQuiet = 0, i = 0; nQuiet < 3 && i < 200; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::uint64_t now = BytesRead("self");
        nQuiet = now - count < kBlock ? nQuiet + 1 : 0;
        count = now;
    }
    return count;
}

// Counting bytes changed every step bytes from byte 7.
CBytes Periodic(std::size_t size, std::size_t step)
{
    std::vector<std::size_t> positions;
    for (std::size_t p = 7; p < size; p += step)
        positions.push_back(p);
    return Changed(Counting(size), positions);
}

class CScanPoolTest : public CCompareFixture
{
protected:
    struct COutcome
    {
        std::vector<CDiscrepancy> records;
        std::string strSummary;
        int nLastProgress = -1;
    };

    // Runs on nThreads; with nEscapeAt, Esc is pressed at the first drain that finds the progress there
    // (a drain while the run waits for a block comes before that block's progress).
    COutcome Run(unsigned nThreads, const COptionValues& values, int nEscapeAt = -1)
    {
        m_host = CScriptedHost();
        m_host.answers = {EAnswer::Yes};
        m_nEscapeAt = nEscapeAt;
        m_host.onDrain = [](int, void* p)
        {
            auto* test = static_cast<CScanPoolTest*>(p);
            if (test->m_nEscapeAt >= 0 && test->m_host.progress.back() >= test->m_nEscapeAt)
            {
                test->m_nEscapeAt = -1;
                test->m_host.PostEscape();
            }
        };
        m_host.onDrainContext = this;
        m_state.m_nCompareThreads = nThreads;
        m_state.Compare(values);
        ExpectIdle();
        return {m_state.m_arrDiscrepancies, m_host.strPane1, m_host.progress.back()};
    }

    int m_nEscapeAt = -1;

    static void ExpectSame(const COutcome& got, const COutcome& expected)
    {
        EXPECT_EQ(got.strSummary, expected.strSummary);
        EXPECT_EQ(got.nLastProgress, expected.nLastProgress);
        ASSERT_EQ(got.records.size(), expected.records.size());
        for (std::size_t i = 0; i < got.records.size(); ++i)
            ASSERT_TRUE(got.records[i].m_nFirstAddress == expected.records[i].m_nFirstAddress &&
                        got.records[i].m_nIndex == expected.records[i].m_nIndex)
                << "record " << i;
    }
};

// Esc once five blocks of 40 are done, answered Yes: the run stops after the fifth block however many
// blocks the workers have read beyond it.
TEST_F(CScanPoolTest, EscapeStopsAtTheSameBlockOnEveryThreadCount)
{
    const CBytes first = Counting(40 * kBlock);
    OpenPair(first, Periodic(first.size(), 1000));
    for (ECompareMode eMode : {ECompareMode::Display, ECompareMode::Count})
    {
        SCOPED_TRACE(static_cast<int>(eMode));
        COptionValues values = Display();
        values.eMode = eMode;
        const int nFiveBlocks = PercentOf(5 * kBlock, 40 * kBlock);
        const COutcome single = Run(1, values, nFiveBlocks);
        EXPECT_EQ(single.nLastProgress, nFiveBlocks);
        EXPECT_EQ(single.strSummary, "Interrupted. Discrepancies: 656");
        for (unsigned nThreads : {2u, 3u, 8u})
        {
            SCOPED_TRACE(nThreads);
            ExpectSame(Run(nThreads, values, nFiveBlocks), single);
        }
    }
}

// A limit reached in the 16th block, while later blocks were scanned with more room than was left: exactly
// the first N records, and the progress stops after the last of them.
TEST_F(CScanPoolTest, LimitReachedInsideTheReadAheadKeepsExactlyTheFirstRecords)
{
    const CBytes first = Counting(40 * kBlock);
    OpenPair(first, Periodic(first.size(), 100));
    COptionValues values = Display();
    values.eInterruption = EInterruption::GivenNumber;
    values.strInterruptionCount = "20000";
    for (unsigned nThreads : {1u, 2u, 8u})
    {
        SCOPED_TRACE(nThreads);
        const COutcome outcome = Run(nThreads, values);
        ASSERT_EQ(outcome.records.size(), 20000u);
        EXPECT_EQ(outcome.records.back().m_nFirstAddress, 7 + 19999 * 100u);
        EXPECT_EQ(outcome.records.back().m_nIndex, 19999);
        EXPECT_EQ(outcome.strSummary, "Stopped at the limit. Discrepancies: 20 000");
        EXPECT_EQ(outcome.nLastProgress, PercentOf(7 + 19999 * 100 + 1, first.size()));
        EXPECT_EQ(m_host.nRows, 20000u);
    }
}

// Whether it completes, is interrupted, reaches its limit or fails, a run has joined its workers when it
// returns.
TEST_F(CScanPoolTest, NoWorkerOutlivesTheRun)
{
    struct CContext
    {
        std::string shrinking;
        int nThreadsDuring = 0;
    } context;
    // A first run lets the runtime start the threads it keeps (a sanitizer has one of its own).
    OpenPair(Counting(4 * kBlock), Counting(4 * kBlock));
    m_state.m_nCompareThreads = 8;
    m_state.Compare(Display());
    const int nBefore = SteadyThreadCount();
    struct CCase
    {
        const char* pszName;
        EInterruption eInterruption;
        std::vector<int> escapeAtDrain;
        bool bShrink;
    };
    const EInterruption eMaximum = EInterruption::Maximum;
    for (const CCase& c :
         {CCase{"completed", eMaximum, {}, false}, CCase{"interrupted", eMaximum, {3}, false},
          CCase{"limit", EInterruption::FirstDiscrepancy, {}, false}, CCase{"failed", eMaximum, {}, true}})
    {
        SCOPED_TRACE(c.pszName);
        const CBytes first = Counting(48 * kBlock);
        OpenPair(first, RecordsFillEveryBlock(first));
        m_host = CScriptedHost();
        m_host.escapeAtDrain = c.escapeAtDrain;
        m_host.answers = {EAnswer::Yes};
        context = {c.bShrink ? m_state.Slot(kSecondSide).m_strPath : std::string(), 0};
        m_host.onDrain = [](int drain, void* p)
        {
            auto* context = static_cast<CContext*>(p);
            if (drain != 1)
                return;
            context->nThreadsDuring = ThreadCount();
            if (!context->shrinking.empty())
                ::truncate(context->shrinking.c_str(), 36 * kBlock);
        };
        m_host.onDrainContext = &context;
        m_state.m_nCompareThreads = 8;
        COptionValues values = Display();
        values.eInterruption = c.eInterruption;
        m_state.Compare(values);
        if (c.eInterruption == eMaximum)
        {
            EXPECT_GE(context.nThreadsDuring, nBefore + 8);
        }
        EXPECT_EQ(SteadyThreadCount(), nBefore);
        EXPECT_EQ(m_host.messages.back().strText.rfind(c.bShrink ? "Cannot read" : "The comparison", 0), 0u);
        ExpectIdle();
    }
}

// Before anything is taken, two workers read ahead no further than their bounds: blocks whose records
// fill them until those held reach 2 x threads blocks' worth, each worker then finishing the block it
// reads; equal blocks, 16 batches of 8 a worker. Then every block is taken as it was.
TEST_F(CScanPoolTest, ReadsAheadNoFurtherThanItsBounds)
{
    struct CCase
    {
        const char* pszName;
        std::size_t nBlocks;
        bool bRecords;
        std::uint64_t nMinAhead;
        std::uint64_t nMaxAhead;
    };
    for (const CCase& c : {CCase{"records", 40, true, 4, 5}, CCase{"none", 320, false, 256, 256}})
    {
        SCOPED_TRACE(c.pszName);
        const CBytes first = Counting(c.nBlocks * kBlock);
        OpenPair(first, c.bRecords ? RecordsFillEveryBlock(first) : first);
        const CScanSource source{&m_state.Slot(kFirstSide).m_hFile,
                                 &m_state.Slot(kSecondSide).m_hFile,
                                 false,
                                 false,
                                 {0, 0, first.size()}};
        const std::uint64_t nBefore = BytesRead("self");
        CScanPool pool(source, 2, kMaxDiscrepancies);
        const std::uint64_t nAhead = (SteadyBytesRead() - nBefore) / (2 * kBlock);
        EXPECT_GE(nAhead, c.nMinAhead);
        EXPECT_LE(nAhead, c.nMaxAhead);
        for (std::uint64_t nBlock = 0; nBlock < c.nBlocks; ++nBlock)
        {
            const std::optional<CBlockResult> result = pool.Next([] { return false; });
            ASSERT_TRUE(result && !result->failedSide) << "block " << nBlock;
            ASSERT_EQ(result->scan.arrRecords.size(), c.bRecords ? kBlock / sizeof(CDiscrepancy) : 0u);
        }
    }
}

// Threads that the system cannot give leave the run to the workers started before, or to the caller's
// thread alone: the same records and summary as on one thread, and no thread left behind.
TEST_F(CScanPoolTest, WorkersThatCannotStartLeaveTheRunToTheOthers)
{
    const CBytes first = Counting(40 * kBlock);
    OpenPair(first, Periodic(first.size(), 1000));
    const COutcome single = Run(1, Display());
    const int nBefore = SteadyThreadCount();
    for (const unsigned nStarted : {0u, 1u, 3u})
    {
        SCOPED_TRACE(nStarted);
        FailWorkerThreadsAfter(nStarted);
        const COutcome outcome = Run(8, Display());
        FailWorkerThreadsAfter(std::nullopt);
        ExpectSame(outcome, single);
        EXPECT_EQ(SteadyThreadCount(), nBefore);
    }
}

// A pool destroyed while its workers wait for room, nothing taken, wakes and joins them.
TEST_F(CScanPoolTest, DestroyedWhileItsWorkersWait)
{
    const CBytes first = Counting(40 * kBlock);
    OpenPair(first, RecordsFillEveryBlock(first));
    const CScanSource source{&m_state.Slot(kFirstSide).m_hFile,
                             &m_state.Slot(kSecondSide).m_hFile,
                             false,
                             false,
                             {0, 0, first.size()}};
    const int nBefore = SteadyThreadCount();
    {
        const CScanPool pool(source, 4, kMaxDiscrepancies);
        SteadyBytesRead();
        EXPECT_EQ(ThreadCount(), nBefore + 4);
    }
    EXPECT_EQ(SteadyThreadCount(), nBefore);
}

// Asked for a block past the last, the pool says so at once instead of waiting for it, on every thread
// count.
TEST_F(CScanPoolTest, NothingPastTheLastBlock)
{
    const CBytes first = Counting(3 * kBlock);
    OpenPair(first, first);
    const CScanSource source{&m_state.Slot(kFirstSide).m_hFile,
                             &m_state.Slot(kSecondSide).m_hFile,
                             false,
                             false,
                             {0, 0, first.size()}};
    for (const unsigned nThreads : {1u, 2u, 3u})
    {
        SCOPED_TRACE(nThreads);
        CScanPool pool(source, nThreads, kMaxDiscrepancies);
        int nWaits = 0;
        const auto onWait = [&nWaits]
        {
            ++nWaits;
            return nWaits > 100; // a pool that waits for ever would be stopped here
        };
        for (int block = 0; block < 3; ++block)
            ASSERT_TRUE(pool.Next(onWait));
        const int nWaitsBefore = nWaits;
        EXPECT_FALSE(pool.Next(onWait));
        EXPECT_EQ(nWaits, nWaitsBefore);
    }
}

TEST(CompareThreadsTest, DefaultIsTheOnlineProcessorsAndASettingWins)
{
    const unsigned nOnline = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_EQ(CompareThreads(0), std::min(nOnline, kMaxCompareThreads));
    EXPECT_EQ(CompareThreads(1), 1u);
    EXPECT_EQ(CompareThreads(12), 12u);
    EXPECT_EQ(CompareThreads(1000), kMaxCompareThreads);
}
} // namespace
