#include "compare/RunInParallel.h"

#include "compare/WorkerThread.h"

#include <exception>
#include <mutex>
#include <stop_token>
#include <system_error>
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
    std::vector<std::size_t> left; // the tasks of threads that could not be made
    {
        std::vector<std::jthread> threads;
        threads.reserve(count);
        for (std::size_t index = 1; index < count; ++index)
        {
            try
            {
                threads.push_back(StartWorkerThread([&run, index](const std::stop_token&) { run(index); }));
            }
            catch (const std::system_error&)
            {
                left.push_back(index);
            }
        }
        if (count > 0)
            run(0);
        for (const std::size_t index : left)
            run(index);
    }
    if (failure)
        std::rethrow_exception(failure);
}
