/*
 * Formats report records in chunks on worker threads and serves them to one writer in record
 * order. Workers claim chunk numbers under m_mutex, format unlocked and leave the result in a ring
 * of slots. Text gets the chunk it needs through TakeChunk, which returns the old buffer as a
 * spare and opens room for another claim. An empty m_workers means that the writer formats
 * everything itself.
 */
#include "reports/CFormatAhead.h"

#include "compare/WorkerThread.h"
#include "platform/FileCalls.h"

#include <algorithm>
#include <new>
#include <utility>

CFormatAhead::CFormatAhead(std::uint64_t nRecords, unsigned nThreads, FnFormat fnFormat)
    : m_nRecords(nRecords), m_nChunks((nRecords + kChunkRecords - 1) / kChunkRecords),
      m_fnFormat(std::move(fnFormat))
{
    // The chunk count is rounded up: 10000 records make 3 chunks, so 8 threads give 3 workers and
    // 12 slots.
    const std::uint64_t nWorkers = std::min<std::uint64_t>(nThreads, m_nChunks);
    if (nWorkers <= 1)
        return;
    try
    {
        FileCall::Resize(m_slots, static_cast<std::size_t>(kChunksAhead * nWorkers));
        // Room for the chunks of all slots, one a worker and the writer's own, so push_back in
        // TakeChunk does not reallocate.
        m_arrSpares.reserve(static_cast<std::size_t>((kChunksAhead + 1) * nWorkers + 1));
        m_workers =
            StartWorkerThreads(nWorkers, [this](std::size_t, const std::stop_token& token) { Work(token); });
    }
    catch (const std::bad_alloc&)
    {
        m_workers.clear();
    }
}

CFormatAhead::~CFormatAhead()
{
    for (std::jthread& worker : m_workers)
        worker.request_stop();
}

std::string_view CFormatAhead::Text(std::uint64_t nRecord)
{
    const std::uint64_t nChunk = nRecord / kChunkRecords;
    if (!m_bHolds || nChunk != m_nCurrent)
        TakeChunk(nChunk);
    const std::size_t nIndex = static_cast<std::size_t>(nRecord % kChunkRecords);
    // Record lengths 5 and 7 give ends 5 and 12, so record 1 starts at 5 and has length 7. The
    // view lasts until another chunk is taken.
    const std::size_t nStart = nIndex == 0 ? 0 : m_current.arrEnds[nIndex - 1];
    return std::string_view(m_current.strText).substr(nStart, m_current.arrEnds[nIndex] - nStart);
}

void CFormatAhead::Format(std::uint64_t nChunk, CChunk& chunk) const
{
    chunk.strText.clear();
    chunk.arrEnds.clear();
    const std::uint64_t nLast = std::min(m_nRecords, (nChunk + 1) * kChunkRecords);
    for (std::uint64_t nRecord = nChunk * kChunkRecords; nRecord < nLast; ++nRecord)
    {
        m_fnFormat(nRecord, chunk.strText);
        chunk.arrEnds.push_back(chunk.strText.size());
    }
}

// Chunks are taken in order; one that a worker could not format is formatted here.
void CFormatAhead::TakeChunk(std::uint64_t nChunk)
{
    m_nCurrent = nChunk;
    m_bHolds = true;
    if (m_workers.empty())
    {
        Format(nChunk, m_current);
        return;
    }
    std::unique_lock lock(m_mutex);
    CSlot& slot = m_slots[nChunk % m_slots.size()];
    m_ready.wait(lock, [&slot] { return slot.chunk || slot.bFailed; });
    // Cleared because the slot serves chunk nChunk + m_slots.size() next.
    const bool bFailed = std::exchange(slot.bFailed, false);
    if (!bFailed)
    {
        std::swap(m_current, *slot.chunk);
        m_arrSpares.push_back(std::move(*slot.chunk));
    }
    slot.chunk.reset();
    m_nNextTake = nChunk + 1;
    lock.unlock();
    m_room.notify_one(); // one more chunk may be claimed
    if (bFailed)
        Format(nChunk, m_current);
}

void CFormatAhead::Work(const std::stop_token& token)
{
    CChunk chunk;
    std::unique_lock lock(m_mutex);
    // With 12 slots and nothing taken, chunks 0 to 11 may be claimed; 12 shares slot 0 and waits
    // until chunk 0 is taken.
    while (m_room.wait(
               lock, token,
               [this] { return m_nNextClaim >= m_nChunks || m_nNextClaim < m_nNextTake + m_slots.size(); }) &&
           m_nNextClaim < m_nChunks)
    {
        const std::uint64_t nChunk = m_nNextClaim++;
        if (!m_arrSpares.empty())
        {
            chunk = std::move(m_arrSpares.back());
            m_arrSpares.pop_back();
        }
        lock.unlock();
        bool bFailed = false;
        try
        {
            Format(nChunk, chunk);
        }
        catch (const std::bad_alloc&)
        {
            // An exception leaving the thread would end the program, so the failure is passed on
            // through the slot.
            bFailed = true;
        }
        lock.lock();
        CSlot& slot = m_slots[nChunk % m_slots.size()];
        if (bFailed)
            slot.bFailed = true;
        else
            slot.chunk = std::move(chunk);
        m_ready.notify_one();
    }
}
