/*
 * Shares out task indexes under one mutex: Run publishes a task, wakes the threads, takes indexes
 * alongside them and waits for the stragglers.
 */
#include "compare/CWorkerGroup.h"

#include "compare/WorkerThread.h"

#include <utility>

CWorkerGroup::~CWorkerGroup()
{
    // All stop before the first is joined.
    for (std::jthread& thread : m_threads)
        thread.request_stop();
}

void CWorkerGroup::Run(std::size_t count, const std::function<void(std::size_t)>& task)
{
    if (count > 1 && m_threads.empty() && m_nThreads > 1)
        m_threads = StartWorkerThreads(m_nThreads - 1,
                                       [this](std::size_t, const std::stop_token& token) { Work(token); });
    // Threads kept from an earlier Run test these fields under the lock, so they must see the new
    // task and its count together.
    std::unique_lock lock(m_mutex);
    m_pTask = &task;
    m_nCount = count;
    m_nNext = 0;
    m_failure = nullptr;
    lock.unlock();
    m_work.notify_all();
    lock.lock();
    RunTasks(lock);
    // No index is left to take by now, so zero running means all have ended and the caller's task
    // is no longer used.
    m_ended.wait(lock, [this] { return m_nRunning == 0; });
    m_pTask = nullptr;
    m_nCount = 0;
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void CWorkerGroup::RunTasks(std::unique_lock<std::mutex>& lock)
{
    while (m_nNext < m_nCount)
    {
        const std::size_t index = m_nNext++;
        // Counted before the lock is released, so Run cannot return while this task is still
        // going.
        ++m_nRunning;
        lock.unlock();
        std::exception_ptr failure;
        try
        {
            (*m_pTask)(index);
        }
        catch (...)
        {
            failure = std::current_exception();
        }
        lock.lock();
        // Later failures are dropped, and the remaining tasks still run.
        if (failure && !m_failure)
            m_failure = failure;
        if (--m_nRunning == 0 && m_nNext >= m_nCount)
            m_ended.notify_all();
    }
}

void CWorkerGroup::Work(const std::stop_token& token)
{
    std::unique_lock lock(m_mutex);
    while (m_work.wait(lock, token, [this] { return m_nNext < m_nCount; }))
        RunTasks(lock);
}
