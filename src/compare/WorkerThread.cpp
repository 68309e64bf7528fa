#include "compare/WorkerThread.h"

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

namespace
{
constexpr int kNoFailure = -1;
std::atomic<int> g_nStartsBeforeFailure{kNoFailure};

bool StartFails()
{
    int nLeft = g_nStartsBeforeFailure.load();
    while (nLeft > 0 && !g_nStartsBeforeFailure.compare_exchange_weak(nLeft, nLeft - 1))
    {
    }
    return nLeft == 0;
}
} // namespace

std::jthread StartWorkerThread(std::function<void(std::stop_token)> fnWork)
{
    if (StartFails())
        throw std::system_error(EAGAIN, std::generic_category(), "thread");
    return std::jthread(std::move(fnWork));
}

void FailWorkerThreadsAfter(std::optional<unsigned> nSucceeding)
{
    g_nStartsBeforeFailure.store(nSucceeding ? static_cast<int>(*nSucceeding) : kNoFailure);
}
