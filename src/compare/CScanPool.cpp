#include "compare/CScanPool.h"

#include "compare/WorkerThread.h"
#include "platform/FileCalls.h"

#include <algorithm>
#include <new>

namespace
{
// As many records as take the bytes of a block: a worker hands its results over once it holds this many.
constexpr std::uint64_t kRecordsPerBlock = kCompareBlockSize / sizeof(CDiscrepancy);
} // namespace

CScanPool::CScanPool(const CScanSource& source, unsigned nThreads, std::uint64_t nBudget)
    : m_source(source), m_nBudget(nBudget), m_nEnd(source.BlockCount())
{
    const std::uint64_t nWorkers = std::min<std::uint64_t>(nThreads, m_nEnd);
    if (nWorkers > 1)
    {
        // Four batches for each worker at least, so that the workers end close together.
        m_nBatch = std::clamp<std::uint64_t>(m_nEnd / (4 * nWorkers), 1, kMaxBatchBlocks);
        m_nRecordLimit = 2 * nWorkers * kRecordsPerBlock;
        try
        {
            FileCall::Resize(m_slots, static_cast<std::size_t>(16 * nWorkers * m_nBatch));
            StartWorkers(nWorkers);
        }
        catch (const std::bad_alloc&)
        {
            m_slots.clear(); // the caller's thread alone
        }
    }
    if (!m_workers.empty())
        return;
    try
    {
        m_buffers.clear();
        m_buffers.resize(2);
        for (CAlignedBuffer& buffer : m_buffers)
            buffer.Resize(kCompareBlockSize);
    }
    catch (const std::bad_alloc&)
    {
        m_buffers.clear();
    }
}

// The buffers are taken here, on the caller's thread, so that a worker holds all it needs once it runs:
// as many workers start as pairs of buffers could be had, and as threads could.
void CScanPool::StartWorkers(std::uint64_t nWorkers)
{
    try
    {
        m_buffers.reserve(2 * nWorkers);
        while (m_buffers.size() < 2 * nWorkers)
            m_buffers.emplace_back(kCompareBlockSize);
    }
    catch (const std::bad_alloc&)
    {
        m_buffers.resize(m_buffers.size() / 2 * 2);
    }
    m_workers = StartWorkerThreads(m_buffers.size() / 2, [this](std::size_t i, const std::stop_token& token)
                                   { Work(token, m_buffers[2 * i].Data(), m_buffers[2 * i + 1].Data()); });
}

CScanPool::~CScanPool()
{
    // All stop before the first is joined, so that none goes on reading meanwhile.
    for (std::jthread& worker : m_workers)
        worker.request_stop();
}

std::optional<CBlockResult> CScanPool::Next(const std::function<bool()>& onWait)
{
    // Past the last block there is nothing to wait for.
    if (m_nHandedOut >= m_source.BlockCount())
        return std::nullopt;
    if (m_workers.empty() && m_buffers.empty())
    {
        CBlockResult failed;
        failed.bNoMemory = true;
        return failed;
    }
    if (m_workers.empty())
        return m_source.ReadAndScan(m_nHandedOut++, m_buffers[0].Data(), m_buffers[1].Data(),
                                    m_nBudget.load(std::memory_order_relaxed));
    if (m_taken.empty() && !Take(onWait))
        return std::nullopt;
    CBlockResult result = std::move(m_taken.front());
    m_taken.pop_front();
    if (result.bNoMemory)
    {
        GoOnAlone();
        return Next(onWait);
    }
    ++m_nHandedOut;
    m_nRecordsHanded += result.scan.arrRecords.size();
    return result;
}

// A worker's thread may find no memory for its records where the caller's still does (each thread
// allocates from its own arena): the workers stop, and the caller's thread reads and scans that block and
// the rest with the first worker's buffers.
void CScanPool::GoOnAlone()
{
    for (std::jthread& worker : m_workers)
        worker.request_stop();
    m_workers.clear();
    m_taken.clear();
    m_slots.clear();
    m_buffers.resize(2);
}

// The lock is taken once for all the results that are there, and the records handed out since the last
// time are given back then.
bool CScanPool::Take(const std::function<bool()>& onWait)
{
    std::unique_lock lock(m_mutex);
    m_nRecordsHeld -= std::exchange(m_nRecordsHanded, 0);
    while (!TakeReady())
    {
        if (m_nWaiting != 0)
            m_room.notify_all(); // the worker that holds the next block may be among them
        if (m_ready.wait_for(lock, kWaitSlice,
                             [this] { return m_slots[m_nNextTake % m_slots.size()].has_value(); }))
            continue;
        lock.unlock();
        const bool bStop = onWait();
        lock.lock();
        if (bStop)
            return false;
    }
    WakeWorkers(lock);
    return true;
}

bool CScanPool::TakeReady()
{
    const std::uint64_t nFirst = m_nNextTake;
    for (; m_nNextTake < m_nEnd; ++m_nNextTake)
    {
        std::optional<CBlockResult>& slot = m_slots[m_nNextTake % m_slots.size()];
        if (!slot)
            break;
        m_taken.push_back(std::move(*slot));
        slot.reset();
    }
    return m_nNextTake != nFirst;
}

// Waiting workers are woken once half the room is free again rather than at every take, so that each
// wake-up finds work for many blocks.
void CScanPool::WakeWorkers(std::unique_lock<std::mutex>& lock)
{
    const bool bWake = m_nWaiting != 0 && m_nNextClaim - m_nNextTake <= m_slots.size() / 2 &&
                       m_nRecordsHeld <= m_nRecordLimit / 2;
    lock.unlock();
    if (bWake)
        m_room.notify_all();
}

bool CScanPool::CanClaim() const
{
    if (m_nNextClaim >= m_nEnd)
        return true; // to end
    return m_nNextClaim + m_nBatch <= m_nNextTake + m_slots.size() && m_nRecordsHeld < m_nRecordLimit;
}

// The block the taker needs next is read whatever the records held, so that the run always moves on.
bool CScanPool::CanRead(std::uint64_t nBlock) const
{
    return m_nRecordsHeld < m_nRecordLimit || nBlock == m_nNextTake;
}

template <class Pred>
bool CScanPool::WaitForRoom(std::unique_lock<std::mutex>& lock, const std::stop_token& token, Pred pred)
{
    ++m_nWaiting;
    const bool bRoom = m_room.wait(lock, token, pred);
    --m_nWaiting;
    return bRoom;
}

void CScanPool::Work(const std::stop_token& token, std::uint8_t* first, std::uint8_t* second)
{
    std::unique_lock lock(m_mutex);
    while (WaitForRoom(lock, token, [this] { return CanClaim(); }) && m_nNextClaim < m_nEnd)
    {
        const std::uint64_t nBlock = m_nNextClaim;
        m_nNextClaim = std::min(nBlock + m_nBatch, m_nEnd);
        if (!ReadBatch(lock, token, nBlock, m_nNextClaim, first, second))
            return;
        if (m_nNextClaim >= m_nEnd)
            m_room.notify_all(); // the others end too
    }
}

bool CScanPool::ReadBatch(std::unique_lock<std::mutex>& lock, const std::stop_token& token,
                          std::uint64_t nBlock, std::uint64_t nLast, std::uint8_t* first,
                          std::uint8_t* second)
{
    CPending pending;
    std::uint64_t nPendingRecords = 0;
    lock.unlock();
    for (;; ++nBlock)
    {
        if (token.stop_requested())
            return false;
        CBlockResult result =
            m_source.ReadAndScan(nBlock, first, second, m_nBudget.load(std::memory_order_relaxed));
        const bool bEnd = result.Failed() || nBlock + 1 >= nLast;
        nPendingRecords += result.scan.arrRecords.size();
        pending.emplace_back(nBlock, std::move(result));
        if (!bEnd && nPendingRecords < kRecordsPerBlock)
            continue;
        lock.lock();
        Publish(pending);
        nPendingRecords = 0;
        if (bEnd)
            return true;
        if (!WaitForRoom(lock, token, [this, nBlock] { return CanRead(nBlock + 1); }))
            return false;
        lock.unlock();
    }
}

void CScanPool::Publish(CPending& pending)
{
    bool bNextTake = false;
    for (auto& [nBlock, result] : pending)
    {
        m_nRecordsHeld += result.scan.arrRecords.size();
        if (result.Failed())
            m_nEnd = std::min(m_nEnd, nBlock + 1);
        bNextTake = bNextTake || nBlock == m_nNextTake;
        m_slots[nBlock % m_slots.size()] = std::move(result);
    }
    pending.clear();
    if (bNextTake)
        m_ready.notify_one();
}
