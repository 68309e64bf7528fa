/*
 * Spreads the tasks over worker threads and the caller's own, each through one wrapper that holds
 * back the first exception until the threads have joined.
 */
#include "compare/RunInParallel.h"

#include "compare/WorkerThread.h"

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

void RunInParallel(std::size_t count, const std::function<void(std::size_t)>& task)
{
    std::mutex mutex;
    std::exception_ptr failure;
    auto run = [&](std::size_t index)
    {
        try
        {
            task(index);
        }
        catch (...)
        {
            const std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    if (count == 0)
        return;
    {
        // Leaving this block joins the threads, so failure can be read below without the lock.
        // Worker 0 runs task 1, as task 0 is the caller's.
        const std::vector<std::jthread> threads = StartWorkerThreads(
            count - 1, [&run](std::size_t index, const std::stop_token&) { run(index + 1); });
        run(0);
        // The tasks of threads that could not be made.
        for (std::size_t index = threads.size() + 1; index < count; ++index)
            run(index);
    }
    if (failure)
        std::rethrow_exception(failure);
}
