/*
 * Exercises the life of a long operation against a scripted host, which supplies Esc presses and
 * answers at planned moments and records pane text, progress values and messages. A CLongOperation
 * marks the shared CBusyState as busy, asks through the host whether to stop, and undoes both the
 * busy state and the progress display when it ends. The tests end it by destructor, by End() and
 * by Fail(), and check that the same idle state is reached.
 */
#include "document/CLongOperation.h"

#include "document/CComparisonState.h"
#include "support/CScriptedHost.h"

#include <cstdint>
#include <gtest/gtest.h>

TEST(PercentOfTest, WholePercentTruncated)
{
    struct CCase
    {
        std::uint64_t nDone, nTotal;
        int nPercent;
    };
    // The results are rounded down, so 48 of 49 (97.96) gives 97 and 100 appears only when all is
    // done. A zero total must give 0 instead of dividing, and the UINT64_MAX rows fail if done is
    // multiplied by 100 in 64 bits.
    const CCase cases[] = {{0, 0, 0},
                           {5, 0, 0},
                           {0, 7, 0},
                           {1, 3, 33},
                           {2, 3, 66},
                           {48, 49, 97},
                           {49, 49, 100},
                           {999, 1000, 99},
                           {UINT64_MAX - 1, UINT64_MAX, 99},
                           {UINT64_MAX, UINT64_MAX, 100},
                           {UINT64_MAX / 2, UINT64_MAX, 49}};
    for (const CCase& c : cases)
        EXPECT_EQ(PercentOf(c.nDone, c.nTotal), c.nPercent) << c.nDone << " of " << c.nTotal;
}

TEST(CLongOperationTest, EveryWayOutLeavesKivUsable)
{
    CScriptedHost host;
    CBusyState busy;
    {
        CLongOperation operation(host, busy, "Working");
        EXPECT_TRUE(busy.IsBusy());
        EXPECT_TRUE(host.bProgressVisible);
        EXPECT_EQ(host.strPane0, "Working");
        operation.SetProgress(0, 100);
        operation.SetProgress(3, 100);
        operation.SetProgress(3, 100);
        operation.SetProgress(1, 2);
        // Four calls leave three values: the second 3 of 100 repeats the percentage and is not
        // passed on, while 1 of 2 arrives as 50.
        EXPECT_EQ(host.progress, (std::vector<int>{0, 3, 50}));
        host.escapeAtDrain = {1};
        host.answers = {EAnswer::Yes};
        EXPECT_TRUE(operation.AskToStop(EMessage::InterruptComparison));
        // Yes leaves the flag set, so code further out can still see the stop; ending the
        // operation clears it.
        EXPECT_TRUE(busy.m_bEscape);
        // left without End(): the destructor ends it
    }
    EXPECT_FALSE(busy.IsBusy());
    EXPECT_FALSE(busy.m_bEscape);
    EXPECT_FALSE(host.bProgressVisible);
    EXPECT_EQ(host.strPane0, "");
}

TEST(CLongOperationTest, EscapeAnsweredNoIsClearedAndAskedAgainLater)
{
    CScriptedHost host;
    CBusyState busy;
    CLongOperation operation(host, busy, "Working");
    host.escapeAtDrain = {2, 3};
    EXPECT_FALSE(operation.AskToStop(EMessage::InterruptText)); // drain 1: no Esc, no question
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(operation.AskToStop(EMessage::InterruptText)); // drain 2: Esc, answered No
    // No must clear the flag, otherwise the next call would ask again without a new Esc.
    EXPECT_FALSE(busy.m_bEscape);
    host.answers = {EAnswer::Yes};
    EXPECT_TRUE(operation.AskToStop(EMessage::InterruptText));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].strText, "Interrupt saving as a text file?");
    EXPECT_EQ(host.messages[0].strCaption, "Kiv");
    EXPECT_EQ(host.messages[0].icon, EIcon::Question);
}

// The error is shown after the operation has ended, so the person sees a usable window behind it.
TEST(CLongOperationTest, FailureEndsTheOperationBeforeTheMessage)
{
    CScriptedHost host;
    CBusyState busy;
    CLongOperation operation(host, busy, "Working");
    busy.m_bEscape = true;
    operation.Fail(MakeMessage(EMessage::CannotWriteFile, "/x"));
    EXPECT_FALSE(busy.IsBusy());
    EXPECT_FALSE(busy.m_bEscape);
    EXPECT_FALSE(host.bProgressVisible);
    EXPECT_EQ(host.strPane0, "");
    ASSERT_EQ(host.messages.size(), 1u);
    // Recorded while the message was up, so this alone proves the order; the checks above run
    // after Fail() has returned.
    EXPECT_FALSE(host.messages[0].bProgressWhileShown);
    EXPECT_EQ(host.messages[0].strText, "Cannot write the file /x");
    EXPECT_EQ(host.messages[0].strCaption, "Error Writing File");
    // Ending again does nothing more.
    operation.End();
    EXPECT_EQ(host.messages.size(), 1u);
}

// An operation that ends inside another leaves the outer one busy.
TEST(CLongOperationTest, NestedOperationsEndOnlyTheirOwnBusyness)
{
    CScriptedHost host;
    CBusyState busy;
    CLongOperation outer(host, busy, "Outer");
    {
        CLongOperation inner(host, busy, "Inner");
        EXPECT_TRUE(busy.IsBusy());
    }
    // A plain flag cleared by the inner destructor would fail here.
    EXPECT_TRUE(busy.IsBusy());
    EXPECT_TRUE(busy.RefuseIfBusy(host));
    EXPECT_EQ(host.nEscapesPosted, 1);
    outer.End();
    EXPECT_FALSE(busy.IsBusy());
    EXPECT_FALSE(busy.RefuseIfBusy(host));
}

TEST(CMessageTest, EveryIdentifierHasItsOwnEntry)
{
    // Relies on identifiers running from 0 without holes and on InterruptBackup being the last;
    // one added after it is not visited.
    for (int id = 0; id <= static_cast<int>(EMessage::InterruptBackup); ++id)
        EXPECT_EQ(static_cast<int>(MakeMessage(static_cast<EMessage>(id)).eId), id);
    EXPECT_EQ(MakeMessage(EMessage::CannotOpenFile, "/a b").strText, "Cannot open the file /a b");
}
