#include "compare/CWorkerGroup.h"
#include "compare/WorkerThread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

// Runs one after another on the same threads, with more tasks than threads and fewer, and with no
// threads to be had (the caller's thread runs every task).
TEST(WorkerGroupTest, EveryTaskOfEveryRunRunsOnce)
{
    for (const std::optional<unsigned> nStarted : {std::optional<unsigned>(), std::optional(0u)})
    {
        FailWorkerThreadsAfter(nStarted);
        CWorkerGroup group(4);
        for (const std::size_t count : {1u, 3u, 4u, 9u, 40u})
        {
            std::vector<std::atomic<int>> runs(count);
            std::vector<std::thread::id> threads(count);
            group.Run(count,
                      [&](std::size_t index)
                      {
                          threads[index] = std::this_thread::get_id();
                          // Long enough that other tasks are still running when the caller finds none left.
                          std::this_thread::sleep_for(std::chrono::milliseconds(1));
                          ++runs[index];
                      });
            for (const std::atomic<int>& run : runs)
                EXPECT_EQ(run, 1) << count << " tasks";
            if (nStarted)
            {
                EXPECT_EQ(std::count(threads.begin(), threads.end(), std::this_thread::get_id()),
                          static_cast<std::ptrdiff_t>(count));
            }
        }
        FailWorkerThreadsAfter(std::nullopt);
    }
}

TEST(WorkerGroupTest, AThrownTaskIsThrownOnTheCallersThreadOnceAllHaveEnded)
{
    CWorkerGroup group(3);
    for (int round = 0; round < 2; ++round)
    {
        std::atomic<int> ended = 0;
        EXPECT_THROW(group.Run(6,
                               [&](std::size_t index)
                               {
                                   ++ended;
                                   if (index % 2 == 1)
                                       throw std::runtime_error("odd");
                               }),
                     std::runtime_error);
        EXPECT_EQ(ended, 6);
    }
    std::atomic<int> ended = 0;
    group.Run(5, [&](std::size_t) { ++ended; });
    EXPECT_EQ(ended, 5);
}
