/*
 * Runs whole comparisons of two temporary files through the comparison state and checks what the
 * user would see: messages, pane text, lamp, progress, rows and the stored records. A test writes
 * and opens a pair, scripts the host's answers and Esc presses, calls Compare, which returns once
 * the run has ended, and then reads back the host and the state. Things that must happen in the
 * middle of a run come from the host's drain callback or from armed file faults, so both have to
 * be set before Compare. The fixture's host and state are shared by the passes of a loop within a
 * test, so leftovers of one pass are cleared before the next.
 */
#include "document/CComparisonRun.h"

#include "CCompareFixture.h"
#include "document/GroupThousands.h"
#include "platform/FileCalls.h"

#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace
{
const std::string kNoneFound = "The comparison is completed.\nNo discrepancies are found.";
// The expected messages spell block borders out in hexadecimal, so they hold for blocks of 131072
// bytes: 20000 is the end of the first block and 40000 that of the second. Another block size
// would need those texts changed, while values computed from kBlock follow by themselves.
constexpr std::size_t kBlock = kCompareBlockSize;

class CComparisonRunTest : public CCompareFixture
{
};

TEST_F(CComparisonRunTest, IdenticalAndEmptyFilesReportNoDiscrepancies)
{
    // Zero bytes and less than one block: the empty pair has no block to read, and the other is
    // done in a single one.
    for (std::size_t size : {std::size_t(0), std::size_t(5000)})
    {
        SCOPED_TRACE(size);
        // The state was built on this same host object, so assigning a new value clears its
        // messages and progress while the state goes on talking to it.
        m_host = CScriptedHost();
        OpenPair(Counting(size), Counting(size));
        m_state.Compare(Display());
        ASSERT_EQ(m_host.messages.size(), 1u);
        const CScriptedHost::CShown& m = m_host.messages[0];
        EXPECT_EQ(m.strText, kNoneFound);
        EXPECT_EQ(m.strCaption, "Kiv");
        EXPECT_EQ(m.buttons, EButtons::Ok);
        EXPECT_EQ(m.icon, EIcon::Information);
        // No discrepancies after a completed run is the one outcome here that may light the lamp
        // for equal files; an interrupted run with none shows Unfinished instead.
        EXPECT_EQ(m.nLampWhileShown, ELamp::Same);
        EXPECT_EQ(m_host.strPane1, "No discrepancies are found.");
        EXPECT_TRUE(m_state.m_arrDiscrepancies.empty());
        // A run that found nothing leaves no results, although it completed.
        EXPECT_FALSE(m_state.m_bHaveResults);
        ExpectIdle();
        // With nothing to compare the bar is set to 0 and stays there; the 5000 bytes take it from
        // 0 straight to 100.
        EXPECT_EQ(m_host.progress.back(), size == 0 ? 0 : 100);
        EXPECT_EQ(m_host.progress.size(), size == 0 ? 1u : 2u);
        // The files stay open for the next run.
        EXPECT_TRUE(m_state.Slot(kFirstSide).m_bOpen && m_state.Slot(kSecondSide).m_bOpen);
    }
}

TEST_F(CComparisonRunTest, VariousSizesYesComparesTheShorterLength)
{
    // The shorter length is 10, so offsets 0 and 9 are compared and differ, while the change at 11
    // lies past the end and must not be listed.
    OpenPair(Changed(Counting(10), {9}), Changed(Counting(12), {0, 11}));
    m_host.answers = {EAnswer::Yes};
    m_state.Compare(Display());
    ASSERT_EQ(m_host.messages.size(), 2u);
    EXPECT_EQ(m_host.messages[0].strText,
              "Files of various sizes!\nCompare according to the length of the smallest file?");
    EXPECT_EQ(m_host.messages[0].buttons, EButtons::YesNo);
    EXPECT_EQ(m_host.messages[0].icon, EIcon::Question);
    ASSERT_EQ(m_state.m_arrDiscrepancies.size(), 2u);
    EXPECT_EQ(m_state.m_arrDiscrepancies[0].m_nFirstAddress, 0u);
    EXPECT_EQ(m_state.m_arrDiscrepancies[1].m_nFirstAddress, 9u);
    EXPECT_EQ(m_state.m_arrDiscrepancies[1].m_nSecondAddress, 9u);
    EXPECT_EQ(LastText(), "The comparison is completed.\nThe number of discrepancies found: 2");
}

TEST_F(CComparisonRunTest, VariousSizesNoResetsAndClosesBoth)
{
    // No answer is queued for the question, and the outcome expected is that of No: a reset
    // instead of a run.
    OpenPair(Counting(12), Changed(Counting(10), {1}));
    m_state.Compare(Display());
    ASSERT_EQ(m_host.messages.size(), 1u); // the question only, no summary
    EXPECT_FALSE(m_state.Slot(kFirstSide).m_bOpen);
    EXPECT_FALSE(m_state.Slot(kSecondSide).m_bOpen);
    EXPECT_FALSE(m_state.Slot(kFirstSide).m_hFile.IsOpen());
    EXPECT_EQ(m_state.Slot(kFirstSide).m_strPath, "");
    EXPECT_EQ(m_host.strPath[kFirstSide], "");
    EXPECT_FALSE(m_host.bTipActive[kSecondSide]);
    EXPECT_EQ(m_state.Slot(kFirstSide).m_nSize, 12u); // the reset keeps sizes
    EXPECT_FALSE(m_state.m_busy.IsBusy());
    EXPECT_FALSE(m_host.bProgressVisible);
}

// Limits of the display mode: the run stops with exactly the limit's number of records, and says that it
// stopped when bytes after the last of them were left.
struct CLimitCase
{
    // The selection decides whether strCount matters: FirstDiscrepancy goes with an empty count,
    // and GivenNumber with an empty count sets no limit of its own, so all 10 differences are
    // listed.
    EInterruption nSelection;
    std::string strCount;
    std::size_t nDifferences;
    std::size_t nExpected;
    // False when the files ended before the limit was reached, as with 3 differences under a limit
    // of 5.
    bool bStopped;
};

// CCompareFixture is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class CLimitTest : public CCompareFixture, public ::testing::WithParamInterface<CLimitCase>
{
};

TEST_P(CLimitTest, StopsAtExactlyTheLimit)
{
    const CLimitCase& c = GetParam();
    const CBytes base = Counting(3 * kBlock);
    std::vector<std::size_t> positions;
    // Spreads the differences evenly in rising order, which lets positions[i] be compared with
    // record i. Ten of them over 393216 bytes are 39321 apart, from 3 to 353892; three are a block
    // apart, one in each block at offset 3.
    for (std::size_t i = 0; i < c.nDifferences; ++i)
        positions.push_back(3 + i * (base.size() / c.nDifferences));
    OpenPair(base, Changed(base, positions));
    COptionValues values = Display();
    values.eInterruption = c.nSelection;
    values.strInterruptionCount = c.strCount;
    m_state.Compare(values);
    ASSERT_EQ(m_state.m_arrDiscrepancies.size(), c.nExpected);
    for (std::size_t i = 0; i < c.nExpected; ++i)
    {
        EXPECT_EQ(m_state.m_arrDiscrepancies[i].m_nFirstAddress, positions[i]);
        EXPECT_EQ(m_state.m_arrDiscrepancies[i].m_nIndex, static_cast<int>(i));
    }
    EXPECT_EQ(m_host.nRows, c.nExpected);
    EXPECT_EQ(m_host.strPane1,
              (c.bStopped ? "Stopped at the limit. Discrepancies: " : "The number of discrepancies found: ") +
                  std::to_string(c.nExpected));
    // A limit of 10 with exactly 10 differences still counts as stopped: the last one is at
    // 353892, and the 39323 bytes after it were left uncompared.
    EXPECT_EQ(m_state.m_runEnd.LimitReached(), c.bStopped);
    EXPECT_TRUE(m_state.m_bHaveResults);
    ExpectIdle();
}

INSTANTIATE_TEST_SUITE_P(Limits, CLimitTest,
                         ::testing::Values(CLimitCase{EInterruption::FirstDiscrepancy, "", 10, 1, true},
                                           CLimitCase{EInterruption::GivenNumber, "5", 10, 5, true},
                                           CLimitCase{EInterruption::GivenNumber, "5", 3, 3, false},
                                           CLimitCase{EInterruption::GivenNumber, "", 10, 10, false},
                                           CLimitCase{EInterruption::GivenNumber, "10", 10, 10, true}));

// A block without memory for its records, on the caller's thread or on a worker, ends the run with a
// message and resets Kiv: never the program.
// A block without memory ends a run on one thread. With workers, the caller's thread takes the run over
// from that block, alone: the run ends only when it finds no memory either.
TEST_F(CComparisonRunTest, NoMemoryForABlockEndsTheRunOrIsMadeUpForAlone)
{
    // Thrown from inside a read call, so the failure surfaces on whichever thread is reading the
    // block at that moment.
    const auto noMemory = [] { throw std::bad_alloc(); };
    for (const unsigned nThreads : {1u, 2u, 8u})
        for (const bool bLasting : {false, true})
        {
            SCOPED_TRACE(std::to_string(nThreads) + (bLasting ? " lasting" : " once"));
            m_host = CScriptedHost();
            m_state.m_nCompareThreads = nThreads;
            CBytes second = Counting(20 * kCompareBlockSize);
            // One difference at the start of the sixth block, so a run that recovers has a record
            // to show for it, and a block lost or merged twice would change the count.
            second[5 * kCompareBlockSize] ^= 0xFF;
            OpenPair(Counting(20 * kCompareBlockSize), second);
            std::vector<CFileFault> faults = {{EFileCall::Read, 7, noMemory}};
            // bLasting is part of the loop condition: without it no fault is added and read 7
            // alone fails. With it reads 7 to 60 fail as well, so the caller's thread meets the
            // same lack of memory when it takes over.
            for (unsigned n = 8; bLasting && n <= 60; ++n)
                faults.emplace_back(EFileCall::Read, n, noMemory);
            // Armed after the pair is open and disarmed right after the run, so that neither
            // opening the files nor the next pass meets the faults.
            ArmFileFaults(faults);
            m_state.Compare(Display());
            ArmFileFaults({});
            ASSERT_FALSE(m_host.messages.empty());
            if (nThreads == 1 || bLasting)
            {
                EXPECT_EQ(m_host.messages.back().strText, "Not enough memory to compare the files");
                EXPECT_TRUE(m_state.m_arrDiscrepancies.empty());
                // Running out of memory resets the state, so the files are closed too, whereas a
                // run that was made up for keeps its record.
                EXPECT_FALSE(m_state.BothOpen());
            }
            else
            {
                ASSERT_EQ(m_state.m_arrDiscrepancies.size(), 1u);
                EXPECT_EQ(m_state.m_arrDiscrepancies[0].m_nFirstAddress, 5 * kCompareBlockSize);
            }
            ExpectIdle();
        }
}

TEST_F(CComparisonRunTest, MaximumLimitOnFilesDifferingEverywhere)
{
    // Every byte differs and there are more bytes than the limit of 1 000 000 records, so the run
    // stops with 200000 bytes left.
    const std::size_t size = 1200000;
    OpenPair(CBytes(size, 0x00), CBytes(size, 0xFF));
    // The lists read the records in place while the run goes on, so the store must never move them.
    struct CWatch
    {
        // The callback's notes, passed through the host's context pointer because the lambda
        // captures nothing. The object lives on the test's stack, which is enough since Compare
        // returns before the test does.
        const CDiscrepancyArray* pStore;
        const CDiscrepancy* pFirstSeen = nullptr;
        bool bMoved = false;
    } watch{&m_state.m_arrDiscrepancies.Records()};
    m_host.onDrainContext = &watch;
    m_host.onDrain = [](int, void* p)
    {
        auto& w = *static_cast<CWatch*>(p);
        // An empty store has no record whose address could be noted, so watching begins at the
        // first drain that finds one.
        if (w.pStore->empty())
            return;
        if (!w.pFirstSeen)
            w.pFirstSeen = w.pStore->data();
        // The flag stays set once raised, so a move during the run is reported even if a later
        // drain saw the first address again.
        w.bMoved = w.bMoved || w.pStore->data() != w.pFirstSeen;
    };
    m_state.Compare(Display());
    const CDiscrepancyArray& store = m_state.m_arrDiscrepancies;
    ASSERT_EQ(store.size(), kMaxDiscrepancies);
    // One flag for a million rows keeps a failure to a single line. The flag says that some row is
    // wrong, not which one.
    bool bRowsMatch = true;
    for (std::size_t i = 0; i < store.size(); ++i)
        bRowsMatch = bRowsMatch && store[i].m_nIndex == static_cast<int>(i) &&
                     store[i].m_nFirstAddress == i && store[i].m_nSecondAddress == i &&
                     store[i].m_nFirstByte == 0 && store[i].m_nSecondByte == 0xFF;
    EXPECT_TRUE(bRowsMatch);
    EXPECT_EQ(m_host.nRows, kMaxDiscrepancies);
    EXPECT_EQ(m_host.strPane1, "Stopped at the limit. Discrepancies: 1 000 000");
    // If no drain had seen a record, bMoved would be false without anything having been watched,
    // so this has to hold before the next check means anything.
    ASSERT_NE(watch.pFirstSeen, nullptr);
    EXPECT_FALSE(watch.bMoved);
    EXPECT_EQ(store.data(), watch.pFirstSeen);
}

TEST_F(CComparisonRunTest, CountingModeCountsEverythingAndStoresNothing)
{
    // Above the 1 000 000 records a listing may hold: the count has to go past that limit as well
    // as past the selection set below.
    const std::size_t size = 1500000;
    OpenPair(CBytes(size, 0x11), CBytes(size, 0x22));
    COptionValues values = Display();
    values.eMode = ECompareMode::Count;
    values.eInterruption = EInterruption::FirstDiscrepancy; // ignored in the counting mode
    m_state.Compare(values);
    EXPECT_EQ(LastText(), "The comparison is completed.\nThe number of discrepancies found: 1 500 000");
    EXPECT_EQ(m_host.messages.back().nLampWhileShown, ELamp::Different);
    EXPECT_TRUE(m_state.m_arrDiscrepancies.empty());
    EXPECT_EQ(m_host.nRows, 0u);
    // Results exist though the store is empty, because in the counting mode the count is the
    // result.
    EXPECT_TRUE(m_state.m_bHaveResults);
    ExpectIdle();
}

TEST_F(CComparisonRunTest, AdditionalOptionsWorkedExample)
{
    // First file from 16, second from 100 - 16 = 84, till the end: 16 bytes compared.
    const CBytes base = Counting(100);
    CBytes first = base, second = base;
    // Makes the sixteen compared pairs equal, 16 to 31 of the first file against 84 to 99 of the
    // second, so that only the changes below can differ.
    for (std::size_t i = 0; i < 16; ++i)
        second[84 + i] = first[16 + i];
    // Pair 2 and pair 15, the last one: they are expected at 16 + 2 = 18 and 16 + 15 = 31 of the
    // first file. The second catches a range that ends one byte early.
    second[86] ^= 0x40;
    second[99] ^= 0x01;
    first[40] ^= 0x01; // beyond the compared range of the first file
    OpenPair(first, second);
    m_state.Compare(AdditionalValues(EStart::Forward, "16", EStart::Backward, "16", EByteCount::ToEnd, ""));
    const CDiscrepancyArray& store = m_state.m_arrDiscrepancies;
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(store[0].m_nFirstAddress, 18u);
    EXPECT_EQ(store[0].m_nSecondAddress, 86u);
    EXPECT_EQ(store[0].m_nFirstByte, first[18]);
    EXPECT_EQ(store[0].m_nSecondByte, second[86]);
    EXPECT_EQ(store[1].m_nFirstAddress, 31u);
    EXPECT_EQ(store[1].m_nSecondAddress, 99u);
}

TEST_F(CComparisonRunTest, ByteCountComparesExactlyThatMany)
{
    struct CCase
    {
        std::string strCount;
        std::size_t nExpected;
        std::vector<int> progress;
    };
    // Both starts are 10, the second written as the hexadecimal address A, which leaves 90 bytes.
    // A count of 1 000 is therefore cut to 90; read only up to its space it would give 1 record. A
    // count of 0 compares nothing and leaves the bar at 0.
    for (const CCase& c : {CCase{"10", 10, {0, 100}}, CCase{"0", 0, {0}}, CCase{"1 000", 90, {0, 100}}})
    {
        SCOPED_TRACE(c.strCount);
        m_host = CScriptedHost();
        OpenPair(CBytes(100, 1), CBytes(100, 2));
        m_state.Compare(
            AdditionalValues(EStart::Forward, "10", EStart::Address, "A", EByteCount::Given, c.strCount));
        EXPECT_EQ(m_state.m_arrDiscrepancies.size(), c.nExpected);
        EXPECT_EQ(m_host.progress, c.progress);
        if (c.nExpected == 0)
        {
            EXPECT_EQ(LastText(), kNoneFound);
        }
        ExpectIdle();
    }
}

TEST_F(CComparisonRunTest, ProgressIsSetOnlyWhenThePercentChanges)
{
    // Three and a half blocks: the half block at the end must still bring the bar to exactly 100.
    OpenPair(CBytes(7 * kBlock / 2, 1), CBytes(7 * kBlock / 2, 1));
    m_state.Compare(Display());
    const std::vector<int>& p = m_host.progress;
    ASSERT_GE(p.size(), 2u);
    // Strictly rising values mean that no percent was set twice and that the bar never went back.
    for (std::size_t i = 1; i < p.size(); ++i)
        EXPECT_LT(p[i - 1], p[i]);
    EXPECT_EQ(p.back(), 100);
}

// The drains counted from the first block on: one thread, so that no drain falls in a wait for a block
// (Esc on more threads: CScanPoolTest).
TEST_F(CComparisonRunTest, EscapeAnsweredNoGoesOnAndYesEndsWithTheCountSoFar)
{
    m_state.m_nCompareThreads = 1;
    OpenPair(CBytes(4 * kBlock, 0), CBytes(4 * kBlock, 1));
    COptionValues values = Display();
    values.eMode = ECompareMode::Count;
    // Esc comes after the first block and again after the second. The queued answers are taken in
    // order, so No lets the second block be compared and Yes then stops with 2 blocks, 262144
    // differences, counted.
    m_host.escapeAtDrain = {1, 2};
    m_host.answers = {EAnswer::No, EAnswer::Yes};
    m_state.Compare(values);
    // Two questions and the closing summary: the No must not silence the second question.
    ASSERT_EQ(m_host.messages.size(), 3u);
    EXPECT_EQ(m_host.messages[0].strText, "Interrupt comparison?");
    EXPECT_EQ(m_host.messages[0].strCaption, "Kiv");
    EXPECT_EQ(m_host.messages[0].buttons, EButtons::YesNo);
    EXPECT_EQ(m_host.messages[1].strText, "Interrupt comparison?");
    EXPECT_EQ(m_host.messages[2].strText,
              "The comparison was interrupted: nothing was compared from 0000000000040000 of the first file "
              "and 0000000000040000 of the second file on.\nThe number of discrepancies found: " +
                  GroupThousands(2 * kBlock));
    ExpectIdle();
}

// A run interrupted before its first discrepancy never says that the files are the same: the box, the
// lamp while it is open and the pane say that it was interrupted and where, and a report says it too.
TEST_F(CComparisonRunTest, InterruptedBeforeAnyDiscrepancyIsNoEquality)
{
    m_state.m_nCompareThreads = 1;
    // The only difference is the last byte of the fourth block, and the run stops after the first.
    // Nothing has been found by then, yet the files are not the same.
    OpenPair(CBytes(4 * kBlock, 0), Changed(CBytes(4 * kBlock, 0), {4 * kBlock - 1}));
    m_host.escapeAtDrain = {1};
    m_host.answers = {EAnswer::Yes};
    const CRunEnd end = m_state.Compare(Display());
    EXPECT_TRUE(end.Interrupted());
    ASSERT_EQ(m_host.messages.size(), 2u);
    EXPECT_EQ(m_host.messages[1].eId, EMessage::ComparisonInterrupted);
    EXPECT_EQ(m_host.messages[1].strText,
              "The comparison was interrupted: nothing was compared from 0000000000020000 of the first file "
              "and 0000000000020000 of the second file on.\nThe number of discrepancies found: 0");
    EXPECT_EQ(m_host.messages[1].nLampWhileShown, ELamp::Unfinished);
    EXPECT_EQ(m_host.strPane1, "Interrupted. Discrepancies: 0");
    EXPECT_EQ(m_host.nLamp, ELamp::Idle);
    EXPECT_EQ(m_state.m_runEnd.eEnding, ERunEnding::Interrupted);
    ExpectIdle();
}

// Yes to "Interrupt comparison?" says where the run stopped: the first byte of each file it did not
// compare. Yes after the last block stopped nothing.
TEST_F(CComparisonRunTest, ARunStoppedByYesSaysWhereItStopped)
{
    // All bytes differ in these cases, but four blocks make 524288 records, below the maximum, so
    // the limit never ends the run before Esc does. In the last case the starts are 16 and
    // hexadecimal 20, which is 32, and one compared block moves both on by the same amount.
    const struct
    {
        const char* pszName;
        COptionValues values;
        int nEscapeAtDrain;
        // False for the Yes given after the fourth block: nothing was left to compare, so the run
        // counts as completed and both next addresses are the ends of the files.
        bool bInterrupted;
        std::uint64_t nFirstNext;
        std::uint64_t nSecondNext;
    } cases[] = {
        {"after the second of four blocks", Display(), 2, true, 2 * kBlock, 2 * kBlock},
        {"after the last block", Display(), 4, false, 4 * kBlock, 4 * kBlock},
        {"with the starts apart",
         AdditionalValues(EStart::Forward, "16", EStart::Address, "20", EByteCount::ToEnd, ""), 1, true,
         16 + kBlock, 32 + kBlock},
    };
    m_state.m_nCompareThreads = 1; // drains counted from the first block on, as above
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        OpenPair(CBytes(4 * kBlock, 0), CBytes(4 * kBlock, 1));
        // Replaced after the opening, which also puts the drain count back to zero, so that
        // nEscapeAtDrain counts from this run's first block.
        m_host = CScriptedHost();
        m_host.escapeAtDrain = {c.nEscapeAtDrain};
        m_host.answers = {EAnswer::Yes};
        const CRunEnd end = m_state.Compare(c.values);
        EXPECT_EQ(end.Interrupted(), c.bInterrupted);
        EXPECT_EQ(end.nFirstNext, c.nFirstNext);
        EXPECT_EQ(end.nSecondNext, c.nSecondNext);
    }
}

TEST_F(CComparisonRunTest, GuardedCommandDuringTheRunPostsEscape)
{
    m_state.m_nCompareThreads = 1; // as above
    OpenPair(CBytes(3 * kBlock, 0), CBytes(3 * kBlock, 1));
    const std::string otherPath = m_dir.Write("other.bin", CBytes(5, 0));
    struct CContext
    {
        CComparisonState* pState;
        std::string path;
        // Starts as true so that the false expected at the end proves that the callback ran and
        // the opening was refused.
        bool bOpened;
    } context{&m_state, otherPath, true};
    m_host.onDrain = [](int drain, void* p)
    {
        auto* c = static_cast<CContext*>(p);
        // Acts on the first drain alone; otherwise each later drain would post three more escapes.
        if (drain == 1)
        {
            c->bOpened = static_cast<bool>(c->pState->OpenFile(kFirstSide, c->path));
            c->pState->Reset();
            c->pState->Compare(COptionValues());
        }
    };
    m_host.onDrainContext = &context;
    m_host.answers = {EAnswer::Yes};
    m_state.Compare(Display());
    EXPECT_FALSE(context.bOpened);
    // One escape for each refused command: opening, resetting and comparing. Together they lead to
    // a single question, as the two messages checked next are that question and the summary.
    EXPECT_EQ(m_host.nEscapesPosted, 3);
    ASSERT_EQ(m_host.messages.size(), 2u);
    EXPECT_EQ(m_host.messages[0].strText, "Interrupt comparison?");
    // Exactly one block of records: the Yes took effect before the second block was merged, and
    // the refused Reset did not clear the list.
    EXPECT_EQ(m_state.m_arrDiscrepancies.size(), kBlock);
    EXPECT_NE(m_state.Slot(kFirstSide).m_strPath, otherPath);
    EXPECT_TRUE(m_state.Slot(kFirstSide).m_bOpen);
    ExpectIdle();
}

// A file that shrinks under a running comparison is a read error naming that file (the governing one when
// both shrink), and the reset that follows leaves every command usable. The files shrink after the first
// block to 36 blocks, beyond what the workers of 8 threads may have read by then (16 blocks of records
// held and 8 being read).
struct CShrinkCase
{
    // Also serves as the name of the generated test, so it must be unique and made of letters,
    // digits or underscores.
    const char* pszName;
    bool bFirstShrinks;
    bool bSecondShrinks;
    std::size_t nFirstExtra; // a longer first file makes the second govern
    ESide named;
};

class CShrinkTest : public CCompareFixture, public ::testing::WithParamInterface<CShrinkCase>
{
};

TEST_P(CShrinkTest, ReadErrorResetsAndLeavesTheStateUsable)
{
    const CShrinkCase& c = GetParam();
    struct CContext
    {
        std::vector<std::string> shrinking;
    } context;
    m_host.onDrain = [](int drain, void* p)
    {
        if (drain == 1)
            for (const std::string& path : static_cast<CContext*>(p)->shrinking)
                ::truncate(path.c_str(), 36 * kBlock + 10);
    };
    m_host.onDrainContext = &context;
    for (unsigned nThreads : {1u, 2u, 8u})
    {
        SCOPED_TRACE(nThreads);
        // The host is not replaced here, since that would drop the callback and its context set
        // above. What a pass leaves behind is cleared by hand; without the zero drain count the
        // files would shrink in the first pass only.
        m_host.messages.clear();
        m_host.nDrains = 0;
        m_host.answers = {EAnswer::Yes}; // to the question about various sizes
        // The changed bytes are there to slow the workers, not to be checked: full blocks of
        // records hold them to 24 blocks ahead, short of the 36 that remain, so the shrunken part
        // cannot have been read before the cut.
        OpenPair(CBytes(48 * kBlock + c.nFirstExtra, 0), RecordsFillEveryBlock(CBytes(48 * kBlock, 0)));
        context.shrinking.clear();
        if (c.bFirstShrinks)
            context.shrinking.push_back(m_state.Slot(kFirstSide).m_strPath);
        if (c.bSecondShrinks)
            context.shrinking.push_back(m_state.Slot(kSecondSide).m_strPath);
        // Copied before the run, because the reset after the error empties the paths in the slots.
        const std::string named =
            c.named == kFirstSide ? m_state.Slot(kFirstSide).m_strPath : m_state.Slot(kSecondSide).m_strPath;
        m_state.m_nCompareThreads = nThreads;
        m_state.Compare(Display());
        ASSERT_FALSE(m_host.messages.empty());
        EXPECT_EQ(m_host.messages.back().strText, "Cannot read the file " + named);
        EXPECT_EQ(m_host.messages.back().strCaption, "Error Reading File");
        EXPECT_EQ(m_host.messages.back().icon, EIcon::Stop);
        EXPECT_FALSE(m_state.Slot(kFirstSide).m_bOpen || m_state.Slot(kSecondSide).m_bOpen);
        EXPECT_TRUE(m_state.m_arrDiscrepancies.empty());
        EXPECT_EQ(m_host.nRows, 0u);
        ExpectIdle();
    }

    // The next pair is written under the same names that the context still lists, so the callback
    // goes first.
    m_host.onDrain = nullptr;
    OpenPair(CBytes(10, 0), Changed(CBytes(10, 0), {4}));
    m_state.Compare(Display());
    EXPECT_EQ(m_state.m_arrDiscrepancies.size(), 1u);
    EXPECT_EQ(LastText(), "The comparison is completed.\nThe number of discrepancies found: 1");
}

INSTANTIATE_TEST_SUITE_P(Sides, CShrinkTest,
                         ::testing::Values(CShrinkCase{"First", true, false, 0, kFirstSide},
                                           CShrinkCase{"Second", false, true, 0, kSecondSide},
                                           CShrinkCase{"BothFirstGoverns", true, true, 0, kFirstSide},
                                           CShrinkCase{"BothSecondGoverns", true, true, 5, kSecondSide}),
                         [](const ::testing::TestParamInfo<CShrinkCase>& info)
                         { return info.param.pszName; });

TEST_F(CComparisonRunTest, StartBeyondTheFileAsItIsNowIsAnInvalidShift)
{
    OpenPair(CBytes(100, 0), CBytes(100, 1));
    // The start of 50 fits the 100 bytes present when the files were opened but not the 20 left
    // now, so the error can come only from looking at the file again when the run is about to
    // start.
    ASSERT_EQ(::truncate(m_state.Slot(kSecondSide).m_strPath.c_str(), 20), 0);
    m_state.Compare(AdditionalValues(EStart::Forward, "50", EStart::Forward, "50", EByteCount::ToEnd, ""));
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].strText, "Invalid shift for file " + m_state.Slot(kSecondSide).m_strPath);
    EXPECT_EQ(m_host.messages[0].strCaption, "Error Reading File");
    EXPECT_EQ(m_host.messages[0].icon, EIcon::Stop);
    // Unlike a read error during the run, an invalid shift resets nothing, and the user can
    // correct it and compare again.
    EXPECT_TRUE(m_state.Slot(kFirstSide).m_bOpen && m_state.Slot(kSecondSide).m_bOpen);
    EXPECT_TRUE(m_host.progress.empty()); // it stopped before the run began
    EXPECT_FALSE(m_state.m_busy.IsBusy());
}

TEST_F(CComparisonRunTest, FailedValidationStillPreparesTheListsAndLeavesThemEmpty)
{
    OpenPair(CBytes(100, 0), CBytes(100, 1));
    // A first run fills the list with 100 records, so that the emptiness checked after the failed
    // one means something.
    m_state.Compare(Display());
    ASSERT_EQ(m_state.m_arrDiscrepancies.size(), 100u);
    COptionValues values =
        AdditionalValues(EStart::Forward, "100", EStart::Forward, "", EByteCount::ToEnd, "");
    values.eMode = ECompareMode::FirstMaster;
    values.eInterruption = EInterruption::GivenNumber;
    values.strInterruptionCount = "0";
    m_state.Compare(values);
    // The first message is the summary of the earlier run. The count of 0 adds none of its own; it
    // shows as the one reset of the count field.
    ASSERT_EQ(m_host.messages.size(), 2u);
    EXPECT_EQ(m_host.messages[1].strText, "Shift for first file comparison is too big");
    EXPECT_EQ(m_host.messages[1].strCaption, "Kiv");
    EXPECT_EQ(m_host.messages[1].icon, EIcon::Stop);
    EXPECT_EQ(m_host.preparedMode, ECompareMode::FirstMaster);
    EXPECT_EQ(m_host.nCountFieldResets, 1);
    EXPECT_TRUE(m_state.m_arrDiscrepancies.empty());
    EXPECT_EQ(m_host.nRows, 0u);
    EXPECT_EQ(m_host.strPane1, "");
    EXPECT_EQ(m_state.m_settings.m_nFirstStart, 100u); // written before the failing check
    EXPECT_EQ(m_state.m_settings.m_nCompareMode, ECompareMode::FirstMaster);
}

TEST_F(CComparisonRunTest, CommandsAreRefusedWhileBusy)
{
    OpenPair(CBytes(10, 0), CBytes(10, 1));
    // Stands in for a running comparison: the state is busy for as long as this guard lives, up to
    // the end of the test.
    const CBusyState::CGuard busy(m_state.m_busy);
    m_state.Compare(Display());
    m_state.Reset();
    EXPECT_EQ(m_host.nEscapesPosted, 2);
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_TRUE(m_state.Slot(kFirstSide).m_bOpen);
    // The refusal comes before any preparation, so the lists on screen are left as they were.
    EXPECT_EQ(m_host.nClearLists, 0);
}

TEST_F(CComparisonRunTest, SparseFileBeyondFourGigabytes)
{
    const std::uint64_t size = 5000000000ull;
    // Beyond 4294967296, so an offset cut to 32 bits anywhere on the way would give another
    // address.
    const std::uint64_t where = size - 500;
    const std::string first = m_dir.Path("big1.bin"), second = m_dir.Path("big2.bin");
    for (const std::string& path : {first, second})
    {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // Sets the length without writing data. The holes read as zeros, so the one byte written
        // to the second file is the only difference.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        if (path == second)
        {
            ASSERT_EQ(::pwrite(fd, "\x5A", 1, static_cast<off_t>(where)), 1);
        }
        ::close(fd);
    }
    ASSERT_TRUE(m_state.OpenFile(kFirstSide, first));
    ASSERT_TRUE(m_state.OpenFile(kSecondSide, second));
    EXPECT_EQ(m_state.Slot(kFirstSide).m_nSize, size);
    // Finding the text at position 0 is a test of the prefix; the modification time that follows
    // varies from run to run.
    EXPECT_EQ(m_state.Slot(kFirstSide).m_strInfo.rfind("Size: 5 000 000 000 bytes,\r\nModified: ", 0), 0u);
    // 4 999 999 000 as a hexadecimal address on the first file, 1 000 back from the end on the second.
    m_state.Compare(
        AdditionalValues(EStart::Address, "12A05EE18", EStart::Backward, "1 000", EByteCount::ToEnd, ""));
    // Both starts come to 4 999 999 000, so 1 000 bytes are compared and the difference is the one
    // at offset 500 of that range.
    ASSERT_EQ(m_state.m_arrDiscrepancies.size(), 1u);
    EXPECT_EQ(m_state.m_arrDiscrepancies[0].m_nFirstAddress, where);
    EXPECT_EQ(m_state.m_arrDiscrepancies[0].m_nSecondAddress, where);
    EXPECT_EQ(m_state.m_arrDiscrepancies[0].m_nSecondByte, 0x5A);
}
} // namespace

// A file that grows between two reads of the run: the run fails with the file's name, whatever it found,
// kiv-cli's status follows the message (an error), and the results stay for reading but not for editing.
// Equal files are not called equal then.
TEST_F(CComparisonRunTest, AFileThatGrowsDuringTheRunFailsIt)
{
    // The appended bytes lie past the four blocks being compared, so nRecords is what an
    // undisturbed run would find, and the failure comes from the change of the file alone.
    const struct
    {
        const char* pszName;
        CBytes first;
        CBytes second;
        std::size_t nRecords;
        const char* pszPane;
    } cases[] = {
        {"equal files", CBytes(4 * kBlock, 7), CBytes(4 * kBlock, 7), 0, "A file changed. Discrepancies: 0"},
        {"with a discrepancy", CBytes(4 * kBlock, 7), Changed(CBytes(4 * kBlock, 7), {5}), 1,
         "A file changed. Discrepancies: 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_host = CScriptedHost();
        OpenPair(c.first, c.second);
        const std::string second = m_dir.Path("second.bin");
        COptionValues values = Display();
        values.eInterruption = EInterruption::GivenNumber;
        // An empty count means no limit, so neither case can end early with the limit's own
        // message.
        values.strInterruptionCount = "";
        // This action returns instead of throwing: it changes the file while the run is reading
        // and lets the run go on to its end.
        ArmFileFaults({{EFileCall::Read, 3,
                        [&second]
                        {
                            const int fd = ::open(second.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                            ASSERT_GE(fd, 0);
                            ASSERT_EQ(::write(fd, "more", 4), 4);
                            ::close(fd);
                        }}});
        const CRunEnd end = m_state.Compare(values);
        ArmFileFaults({});
        EXPECT_EQ(end.eEnding, ERunEnding::Failed);
        EXPECT_EQ(end.changed, std::optional<ESide>(kSecondSide));
        // The warning takes the place of the summary, so nothing tells the user that the
        // comparison was completed.
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(m_host.messages[0].eId, EMessage::ChangedWhileCompared);
        EXPECT_EQ(m_host.messages[0].strText, "The file " + second +
                                                  " changed while it was compared: the result may be wrong. "
                                                  "Compare the files again.");
        EXPECT_EQ(m_host.messages[0].icon, EIcon::Stop);
        EXPECT_EQ(m_host.messages[0].nLampWhileShown, ELamp::Unfinished);
        EXPECT_EQ(m_host.strPane1, c.pszPane);
        EXPECT_EQ(m_state.m_arrDiscrepancies.size(), c.nRecords);
        EXPECT_FALSE(m_state.ResultsEditable());
        // The files stay open, unlike after a read error, so they can be compared again as the
        // message asks.
        EXPECT_TRUE(m_state.BothOpen());
        ExpectIdle();
    }
}
