#pragma once

#include "compare/CScanSource.h"
#include "platform/CAlignedBuffer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

// Reads and scans the blocks of a source and hands their results back in block order. With one thread the
// caller's thread reads and scans each block when it asks for it. With more, worker threads read ahead:
// each claims a batch of consecutive blocks at a time and reads them one by one into its own pair of
// page-aligned buffers (2 x threads x block size bytes in all). A worker hands its results over at the end of
// a batch, or sooner once they hold a block's worth of records. The records handed over and not yet taken are
// held near 2 x threads x block size bytes: a worker that finds that much there waits before it reads on,
// unless it holds the very block the taker needs next. That is a soft bound: each worker may still hand
// over what it holds, up to a block's worth of records more. Results may run at most 16 batches a worker
// ahead of the taker.
//
// A worker whose thread or buffers cannot be had leaves the run to those started before it, and to the
// caller's thread alone when there are none; the caller's own buffers missing make its first block fail
// with bNoMemory. A block that a worker found no memory for stops the workers: the caller's thread scans
// it again, and the blocks after it, alone, and hands out bNoMemory only when it finds none either.
//
// Threads: the pool is made, used (Next, SetBudget) and destroyed on one thread, the caller's; the
// workers only read and scan. The destructor stops the workers, which a stop wakes wherever they wait,
// and joins them.
class CScanPool
{
public:
    // The longest the caller waits for a block before it is offered to drain.
    static constexpr std::chrono::milliseconds kWaitSlice{50};
    // The most blocks a worker claims at once; long ranges are claimed in batches of this many, short ones
    // in smaller batches so that every worker has some.
    static constexpr std::uint64_t kMaxBatchBlocks = 8;

    CScanPool(const CScanSource& source, unsigned nThreads, std::uint64_t nBudget);
    ~CScanPool();
    CScanPool(const CScanPool&) = delete;
    CScanPool& operator=(const CScanPool&) = delete;

    // The number of records a block may still make; scans started after this stop there. Caller's thread.
    void SetBudget(std::uint64_t nBudget) { m_nBudget.store(nBudget, std::memory_order_relaxed); }

    // The result of the next block. While it waits, it calls onWait every kWaitSlice; when onWait returns
    // true it gives up and returns nothing. Past the last block it returns nothing at once. No block after
    // a failed one is claimed.
    // Caller's thread (onWait runs there too).
    std::optional<CBlockResult> Next(const std::function<bool()>& onWait);

private:
    using CPending = std::vector<std::pair<std::uint64_t, CBlockResult>>;

    // Moves the results that are there from the next block on to the caller's queue, waiting for the next
    // one when it is not there yet; false when onWait gave up.
    bool Take(const std::function<bool()>& onWait);
    bool TakeReady();
    void WakeWorkers(std::unique_lock<std::mutex>& lock);

    void StartWorkers(std::uint64_t nWorkers);
    void GoOnAlone();
    void Work(const std::stop_token& token, std::uint8_t* first, std::uint8_t* second);
    // Reads and scans the claimed blocks from nBlock up to nLast, on a worker. Called with the lock held;
    // returns true with it held, or false when the pool stops meanwhile, the lock then held or not.
    bool ReadBatch(std::unique_lock<std::mutex>& lock, const std::stop_token& token, std::uint64_t nBlock,
                   std::uint64_t nLast, std::uint8_t* first, std::uint8_t* second);
    void Publish(CPending& pending);
    // Waits until pred holds or the pool stops; false when it stops.
    template <class Pred>
    bool WaitForRoom(std::unique_lock<std::mutex>& lock, const std::stop_token& token, Pred pred);
    bool CanClaim() const;
    bool CanRead(std::uint64_t nBlock) const;

    const CScanSource m_source;
    std::atomic<std::uint64_t> m_nBudget;

    // Two for each worker, or the caller's two without workers; empty when they could not be had.
    std::vector<CAlignedBuffer> m_buffers;

    // The caller's alone: the results taken and not yet handed out.
    std::deque<CBlockResult> m_taken;
    std::uint64_t m_nRecordsHanded = 0; // records handed out since the last run was taken
    std::uint64_t m_nHandedOut = 0;     // blocks handed out

    // With workers, guarded by m_mutex.
    std::mutex m_mutex;
    std::condition_variable_any m_room; // a block may be claimed or read, or there are none left
    std::condition_variable m_ready;    // the next result to take is there
    std::uint64_t m_nBatch = 1;
    std::uint64_t m_nNextTake = 0;
    std::uint64_t m_nNextClaim = 0;
    std::uint64_t m_nEnd = 0;                         // blocks to read: all, or up to a failed one
    std::vector<std::optional<CBlockResult>> m_slots; // block n's result at n % size, until taken
    std::uint64_t m_nRecordsHeld = 0;                 // in results handed over, until handed out
    std::uint64_t m_nRecordLimit = 0;
    std::uint64_t m_nWaiting = 0;        // workers waiting for room
    std::vector<std::jthread> m_workers; // last: joined before the rest goes
};
