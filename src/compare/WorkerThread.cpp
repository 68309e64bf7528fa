/*
 * Starts worker threads until one start fails, then returns those already running without trying
 * another. A process-wide atomic counter can make starts fail on purpose.
 */
#include "compare/WorkerThread.h"

#include <atomic>
#include <cerrno>
#include <system_error>

namespace
{
constexpr int kNoFailure = -1;
std::atomic<int> g_nStartsBeforeFailure{kNoFailure};

bool StartFails()
{
    // Takes one off per start and stays at 0: after FailWorkerThreadsAfter(2), two starts pass and
    // later ones fail. A negative value is left alone.
    int nLeft = g_nStartsBeforeFailure.load();
    while (nLeft > 0 && !g_nStartsBeforeFailure.compare_exchange_weak(nLeft, nLeft - 1))
    {
    }
    return nLeft == 0;
}
} // namespace

std::vector<std::jthread>
StartWorkerThreads(std::size_t nCount, const std::function<void(std::size_t, const std::stop_token&)>& fnWork)
{
    std::vector<std::jthread> threads;
    threads.reserve(nCount);
    try
    {
        for (std::size_t i = 0; i < nCount; ++i)
        {
            // Thrown inside the try, so it takes the same path as a real failure.
            if (StartFails())
                throw std::system_error(EAGAIN, std::generic_category(), "thread");
            threads.emplace_back([fnWork, i](const std::stop_token& token) { fnWork(i, token); });
        }
    }
    catch (const std::system_error&)
    {
        // the threads started do the work
    }
    return threads;
}

void FailWorkerThreadsAfter(std::optional<unsigned> nSucceeding)
{
    g_nStartsBeforeFailure.store(nSucceeding ? static_cast<int>(*nSucceeding) : kNoFailure);
}
