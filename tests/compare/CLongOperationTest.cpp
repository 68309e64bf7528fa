/*
 * Drives a long operation against a scripted host and reads back what it leaves in the comparison
 * state and on the host. While the operation lives, the state is busy and the host shows its text
 * and progress; its destruction undoes this. In between, AskToStop meets a scripted Esc at a host
 * drain and turns the scripted answer into its result.
 */
#include "compare/CLongOperation.h"

#include "compare/CComparisonState.h"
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
    // A total of 0 gives 0 whatever was done. Fractions are cut off: 48 of 49 is 97.9 and gives
    // 97. Near UINT64_MAX, done times 100 no longer fits in 64 bits, so a plain product would fail
    // the last rows.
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
    CComparisonState state(host);
    {
        CLongOperation operation(state, "Working");
        EXPECT_TRUE(state.m_bBusy);
        EXPECT_TRUE(host.bProgressVisible);
        EXPECT_EQ(host.strPane0, "Working");
        operation.SetProgress(0);
        operation.SetProgress(3);
        operation.SetProgress(3);
        operation.SetProgress(std::uint64_t(1), std::uint64_t(2));
        // The repeated 3 reaches the host once, and 1 of 2 arrives as 50.
        EXPECT_EQ(host.progress, (std::vector<int>{0, 3, 50}));
        host.escapeAtDrain = {1};
        host.answers = {EAnswer::Yes};
        EXPECT_TRUE(operation.AskToStop("Stop?"));
        EXPECT_TRUE(state.m_bEscape);
        // left without End(): the destructor ends it
    }
    EXPECT_FALSE(state.m_bBusy);
    EXPECT_FALSE(state.m_bEscape);
    EXPECT_FALSE(host.bProgressVisible);
    EXPECT_EQ(host.strPane0, "");
}

TEST(CLongOperationTest, EscapeAnsweredNoIsClearedAndAskedAgainLater)
{
    CScriptedHost host;
    CComparisonState state(host);
    CLongOperation operation(state, "Working");
    // Esc comes at drains 2 and 3, one for each of the later calls, hence the two messages at the
    // end.
    host.escapeAtDrain = {2, 3};
    EXPECT_FALSE(operation.AskToStop("Stop?")); // drain 1: no Esc, no question
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(operation.AskToStop("Stop?")); // drain 2: Esc, answered No
    EXPECT_FALSE(state.m_bEscape);
    host.answers = {EAnswer::Yes};
    EXPECT_TRUE(operation.AskToStop("Stop?"));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].strCaption, "Kiv");
    EXPECT_EQ(host.messages[0].icon, EIcon::Question);
}
