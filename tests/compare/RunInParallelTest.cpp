#include "compare/RunInParallel.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(RunInParallelTest, EveryTaskRunsOnceTheFirstOnTheCallersThread)
{
    std::vector<std::atomic<int>> runs(6);
    std::thread::id first;
    RunInParallel(runs.size(),
                  [&](std::size_t index)
                  {
                      if (index == 0)
                          first = std::this_thread::get_id();
                      ++runs[index];
                  });
    for (const std::atomic<int>& count : runs)
        EXPECT_EQ(count, 1);
    EXPECT_EQ(first, std::this_thread::get_id());
}

TEST(RunInParallelTest, AThrownTaskIsThrownOnTheCallersThreadOnceAllHaveEnded)
{
    std::atomic<int> ended = 0;
    EXPECT_THROW(RunInParallel(4,
                               [&](std::size_t index)
                               {
                                   ++ended;
                                   if (index == 2)
                                       throw std::runtime_error("task 2");
                               }),
                 std::runtime_error);
    EXPECT_EQ(ended, 4);
}
