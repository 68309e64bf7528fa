/*
 * Checks that RunInParallel calls each index once, keeps index 0 on the caller's thread and passes
 * a task's exception on after the other tasks have run. The first test repeats this with a cap on
 * the worker threads that can be started and lifts the cap after each pass.
 */
#include "compare/RunInParallel.h"

#include "compare/WorkerThread.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

// Also when threads cannot be had: their tasks then run on the caller's thread.
TEST(RunInParallelTest, EveryTaskRunsOnceTheFirstOnTheCallersThread)
{
    for (const std::optional<unsigned> nStarted :
         {std::optional<unsigned>(), std::optional(2u), std::optional(0u)})
    {
        FailWorkerThreadsAfter(nStarted);
        std::vector<std::atomic<int>> runs(6);
        std::vector<std::thread::id> threads(runs.size());
        RunInParallel(runs.size(),
                      [&](std::size_t index)
                      {
                          // Each task writes its own element, so the ids need no lock.
                          threads[index] = std::this_thread::get_id();
                          ++runs[index];
                      });
        FailWorkerThreadsAfter(std::nullopt);
        for (const std::atomic<int>& count : runs)
            EXPECT_EQ(count, 1);
        EXPECT_EQ(threads[0], std::this_thread::get_id());
        if (nStarted)
        {
            // With 2 threads started, 6 - 2 = 4 tasks fall to the caller; with 0, all 6.
            EXPECT_EQ(std::count(threads.begin(), threads.end(), std::this_thread::get_id()),
                      static_cast<std::ptrdiff_t>(runs.size() - *nStarted));
        }
    }
}

TEST(RunInParallelTest, AThrownTaskIsThrownOnTheCallersThreadOnceAllHaveEnded)
{
    std::atomic<int> ended = 0;
    EXPECT_THROW(RunInParallel(4,
                               [&](std::size_t index)
                               {
                                   // Counted before the throw, so the failing task is included in
                                   // the 4.
                                   ++ended;
                                   if (index == 2)
                                       throw std::runtime_error("task 2");
                               }),
                 std::runtime_error);
    EXPECT_EQ(ended, 4);
}
