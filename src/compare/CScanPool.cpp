#include "compare/CScanPool.h"

#include <algorithm>

CScanPool::CScanPool(const CScanSource& source, unsigned nThreads, std::uint64_t nBudget)
    : m_source(source), m_nBudget(nBudget), m_nEnd(source.BlockCount())
{
    const std::uint64_t nWorkers = std::min<std::uint64_t>(nThreads, m_nEnd);
    if (nWorkers <= 1)
    {
        m_firstBuffer.resize(kCompareBlockSize);
        m_secondBuffer.resize(kCompareBlockSize);
        return;
    }
    m_slots.resize(16 * nWorkers);
    m_nHeavyLimit = 2 * nWorkers;
    m_workers.reserve(nWorkers);
    for (std::uint64_t i = 0; i < nWorkers; ++i)
        m_workers.emplace_back([this](const std::stop_token& token) { Work(token); });
}

CScanPool::~CScanPool()
{
    // All stop before the first is joined, so that none goes on reading meanwhile.
    for (std::jthread& worker : m_workers)
        worker.request_stop();
}

std::optional<CBlockResult> CScanPool::Next(const std::function<bool()>& onWait)
{
    if (m_workers.empty())
        return m_source.ReadAndScan(m_nNextTake++, m_firstBuffer.data(), m_secondBuffer.data(),
                                    m_nBudget.load(std::memory_order_relaxed));
    std::unique_lock lock(m_mutex);
    std::optional<CBlockResult>& slot = m_slots[m_nNextTake % m_slots.size()];
    // When it must wait, it waits for as many blocks as there are workers: one wake-up for them all.
    if (!slot)
        m_nWakeAt = std::min(m_nNextTake + m_workers.size(), m_nEnd) - 1;
    while (!m_ready.wait_for(lock, kWaitSlice, [this] { return RunReady(); }))
    {
        lock.unlock();
        const bool bStop = onWait();
        lock.lock();
        if (bStop)
            return std::nullopt;
    }
    CBlockResult result = std::move(*slot);
    slot.reset();
    ++m_nNextTake;
    if (!result.scan.arrRecords.empty())
        --m_nHeavy;
    lock.unlock();
    // A worker woken by an earlier take may not have claimed yet: each take wakes one, waiting or not.
    m_claimable.notify_one();
    return result;
}

bool CScanPool::CanClaim() const
{
    if (m_nNextClaim >= m_nEnd)
        return true; // to end
    return m_nNextClaim < m_nNextTake + m_slots.size() && m_nHeavy < m_nHeavyLimit;
}

// The results from the next block to take up to m_nWakeAt (or up to a failed block) are all there.
bool CScanPool::RunReady() const
{
    const std::uint64_t nLast = std::min(m_nWakeAt, m_nEnd - 1);
    for (std::uint64_t nBlock = m_nNextTake; nBlock <= nLast; ++nBlock)
        if (!m_slots[nBlock % m_slots.size()])
            return false;
    return m_slots[m_nNextTake % m_slots.size()].has_value();
}

void CScanPool::Work(const std::stop_token& token)
{
    std::vector<std::uint8_t> first(kCompareBlockSize);
    std::vector<std::uint8_t> second(kCompareBlockSize);
    std::unique_lock lock(m_mutex);
    while (m_claimable.wait(lock, token, [this] { return CanClaim(); }) && !token.stop_requested() &&
           m_nNextClaim < m_nEnd)
    {
        const std::uint64_t nBlock = m_nNextClaim++;
        ++m_nHeavy;
        lock.unlock();
        CBlockResult result = m_source.ReadAndScan(nBlock, first.data(), second.data(),
                                                   m_nBudget.load(std::memory_order_relaxed));
        lock.lock();
        if (result.scan.arrRecords.empty())
            --m_nHeavy;
        if (result.failedSide)
            m_nEnd = std::min(m_nEnd, nBlock + 1);
        m_slots[nBlock % m_slots.size()] = std::move(result);
        if (nBlock >= m_nNextTake && nBlock <= m_nWakeAt && RunReady())
            m_ready.notify_one();
        if (m_nNextClaim >= m_nEnd)
            m_claimable.notify_all(); // the others end too
    }
}
