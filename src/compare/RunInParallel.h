#pragma once

#include <cstddef>
#include <functional>

// Runs task(0) to task(count - 1) at once, task(0) on the caller's thread and each other one on a thread
// of its own, and returns when all of them have ended: the threads are joined before it returns. A thread
// that cannot be made leaves its task to the caller's thread, after task(0). When tasks throw, the first
// exception is thrown again on the caller's thread once all have ended.
void RunInParallel(std::size_t count, const std::function<void(std::size_t)>& task);
