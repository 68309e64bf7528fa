#include "cli/CConsoleHost.h"
#include "compare/CScanSource.h"
#include "document/CComparisonState.h"
#include "platform/FileCalls.h"
#include "reports/ReportFormat.h"
#include "support/CTempDir.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

// Ctrl+C reaches whichever thread the kernel picks, a comparison worker as often as not; the drain on
// the main thread must still see it (and ThreadSanitizer must find no race in how it does).
TEST(CConsoleHostTest, CtrlCOnAnotherThreadReachesTheDrain)
{
    CConsoleHost::CatchInterrupts();
    CConsoleHost host(stdout);
    EXPECT_FALSE(host.DrainMessages());
    std::jthread worker([] { std::raise(SIGINT); });
    while (!host.DrainMessages())
        std::this_thread::yield();
    EXPECT_FALSE(host.DrainMessages());
}

// Ctrl+C at a known read of a comparison (the file calls' seam raises it there): the counting mode's
// summary, its only output, says that the run was interrupted before anything was found, never that the
// files are the same; the run's end says where it stopped.
TEST(CConsoleHostTest, CtrlCInTheCountingModeSaysInterruptedNotEqual)
{
    CTempDir dir;
    const std::size_t size = 64 * kCompareBlockSize;
    std::vector<std::uint8_t> bytes(size, 0);
    const std::string first = dir.Write("first", bytes);
    bytes.back() = 1;
    const std::string second = dir.Write("second", bytes);
    std::FILE* summary = std::tmpfile();
    ASSERT_NE(summary, nullptr);
    CConsoleHost::CatchInterrupts();
    CConsoleHost host(summary);
    CComparisonState state(host);
    state.m_nCompareThreads = 1;
    ASSERT_TRUE(state.OpenFile(kFirstSide, first));
    ASSERT_TRUE(state.OpenFile(kSecondSide, second));
    COptionValues values;
    values.eMode = ECompareMode::Count;
    ArmFileFaults({{EFileCall::Read, 5, [] { std::raise(SIGINT); }}});
    const CRunEnd end = state.Compare(values);
    ArmFileFaults({});
    EXPECT_TRUE(end.Interrupted());
    EXPECT_LT(end.nFirstNext, size);
    EXPECT_FALSE(host.HadTrouble());
    std::rewind(summary);
    char text[512] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, summary);
    std::fclose(summary);
    const std::string address = FormatXmlAddress(end.nFirstNext);
    EXPECT_EQ(std::string(text, n), "The comparison was interrupted: nothing was compared from " + address +
                                        " of the first file and " + address +
                                        " of the second file on.\nThe number of discrepancies found: 0\n");
}
