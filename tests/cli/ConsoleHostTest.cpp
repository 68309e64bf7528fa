#include "cli/CConsoleHost.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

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
