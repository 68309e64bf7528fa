#pragma once

#include "compare/CScanSource.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

// Reads and scans the blocks of a source and hands their results back in block order. With one thread the
// caller's thread reads and scans each block when it asks for it. With more, worker threads read ahead,
// each into its own pair of buffers. Blocks being read and results with records that wait to be taken
// are at most 2 x threads blocks together, so the records not yet taken stay bounded as the buffers are;
// results without records (equal blocks, counts) may run up to 16 x threads blocks ahead, so that a worker
// the system holds back does not stop the others at once. A worker waits while the taker is behind. The
// destructor stops the workers and joins them.
class CScanPool
{
public:
    // The longest the caller waits for a block before it is offered to drain.
    static constexpr std::chrono::milliseconds kWaitSlice{50};

    CScanPool(const CScanSource& source, unsigned nThreads, std::uint64_t nBudget);
    ~CScanPool();
    CScanPool(const CScanPool&) = delete;
    CScanPool& operator=(const CScanPool&) = delete;

    // The number of records a block may still make; scans started after this stop there.
    void SetBudget(std::uint64_t nBudget) { m_nBudget.store(nBudget, std::memory_order_relaxed); }

    // The result of the next block, which must exist. While it waits, it calls onWait every kWaitSlice;
    // when onWait returns true it gives up and returns nothing. No block after a failed one is claimed.
    std::optional<CBlockResult> Next(const std::function<bool()>& onWait);

private:
    void Work(const std::stop_token& token);
    bool CanClaim() const;
    bool RunReady() const;

    const CScanSource m_source;
    std::atomic<std::uint64_t> m_nBudget;

    // Without workers: the caller's buffers.
    std::vector<std::uint8_t> m_firstBuffer;
    std::vector<std::uint8_t> m_secondBuffer;

    // With workers, guarded by m_mutex (m_nNextTake is the caller's alone without them).
    std::mutex m_mutex;
    std::condition_variable_any m_claimable; // a block may be claimed, or there are none left
    std::condition_variable m_ready;         // the results the taker waits for are there
    std::uint64_t m_nNextTake = 0;
    std::uint64_t m_nNextClaim = 0;
    std::uint64_t m_nEnd = 0;                         // blocks to read: all, or up to a failed one
    std::vector<std::optional<CBlockResult>> m_slots; // block n's result at n % size, until taken
    std::uint64_t m_nHeavy = 0;                       // blocks being read, and results with records
    std::uint64_t m_nHeavyLimit = 0;
    std::uint64_t m_nWakeAt = 0;         // the taker waits for the results up to this block
    std::vector<std::jthread> m_workers; // last: joined before the rest goes
};
