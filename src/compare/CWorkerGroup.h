#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

// Threads kept for the parallel tasks of one caller, for tasks that come too often to start threads for
// each: Run(count, task) runs task(0) to task(count - 1), each once, and returns when all have ended;
// the caller's thread and the group's threads take them in turn, so that with no threads the caller's
// runs them all, in order. The group's threads (up to nThreads - 1, as many as the system gives) start
// at the first Run of more than one task, wait between Runs, and are joined by the destructor. When
// tasks throw, the first exception is thrown again on the caller's thread once all have ended. Made,
// used and destroyed on the caller's thread; tasks must not wait for each other.
class CWorkerGroup
{
public:
    explicit CWorkerGroup(unsigned nThreads) : m_nThreads(nThreads < 1 ? 1 : nThreads) {}
    ~CWorkerGroup();
    CWorkerGroup(const CWorkerGroup&) = delete;
    CWorkerGroup& operator=(const CWorkerGroup&) = delete;

    unsigned Threads() const { return m_nThreads; }
    void Run(std::size_t count, const std::function<void(std::size_t)>& task);

private:
    // Takes and runs tasks until none is left to take. Called with the lock held, returns with it held.
    void RunTasks(std::unique_lock<std::mutex>& lock);
    void Work(const std::stop_token& token);

    const unsigned m_nThreads;
    std::mutex m_mutex;
    std::condition_variable_any m_work; // a task may be taken, or the group stops
    std::condition_variable m_ended;    // the last task taken has ended
    const std::function<void(std::size_t)>* m_pTask = nullptr;
    std::size_t m_nCount = 0;
    std::size_t m_nNext = 0;    // the next task to take
    std::size_t m_nRunning = 0; // tasks taken that have not ended
    std::exception_ptr m_failure;
    std::vector<std::jthread> m_threads; // last: joined before the rest goes
};
