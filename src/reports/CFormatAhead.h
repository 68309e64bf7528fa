#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The text of each record of a report, formatted ahead of the writer by worker threads and taken by it in
// order. The records are formatted in chunks of kChunkRecords; a worker claims the next chunk, formats it
// on its own and hands it over, at most kChunksAhead chunks a worker ahead of the one being written. The
// writer takes each chunk when it asks for its first record, waiting for it when it is not done yet. Its
// bytes do not depend on the threads: with one thread, or when no worker thread can be had, the writer
// formats each chunk itself, and so it does for a chunk that a worker had no memory for. The memory of the
// chunks written goes back to the workers, so that a long report takes no new memory after its first chunks.
//
// Threads: made, used and destroyed on the writer's thread; fnFormat also runs on the workers and may only
// read. The destructor stops the workers, wherever they wait, and joins them.
class CFormatAhead
{
public:
    static constexpr std::uint64_t kChunkRecords = 4096;
    static constexpr std::uint64_t kChunksAhead = 4;

    // Appends the text of record nRecord (0-based) to out.
    using FnFormat = std::function<void(std::uint64_t nRecord, std::string& out)>;

    CFormatAhead(std::uint64_t nRecords, unsigned nThreads, FnFormat fnFormat);
    ~CFormatAhead();
    CFormatAhead(const CFormatAhead&) = delete;
    CFormatAhead& operator=(const CFormatAhead&) = delete;

    // The text of record nRecord. Asked for in order, from record 0, each at most once.
    std::string_view Text(std::uint64_t nRecord);

private:
    struct CChunk
    {
        std::string strText;
        std::vector<std::size_t> arrEnds; // of each record's text
    };

    void Format(std::uint64_t nChunk, CChunk& chunk) const;
    void TakeChunk(std::uint64_t nChunk);
    void Work(const std::stop_token& token);

    const std::uint64_t m_nRecords;
    const std::uint64_t m_nChunks;
    const FnFormat m_fnFormat;

    // The writer's alone.
    CChunk m_current;
    std::uint64_t m_nCurrent = 0; // the chunk m_current holds
    bool m_bHolds = false;

    // With workers, guarded by m_mutex.
    std::mutex m_mutex;
    std::condition_variable_any m_room; // a chunk may be claimed
    std::condition_variable m_ready;    // a chunk was handed over
    struct CSlot
    {
        std::optional<CChunk> chunk; // handed over
        bool bFailed = false;        // its worker had no memory for it
    };
    std::vector<CSlot> m_slots;      // chunk n at n % size, until taken
    std::vector<CChunk> m_arrSpares; // chunks written, their memory kept for the next ones
    std::uint64_t m_nNextClaim = 0;
    std::uint64_t m_nNextTake = 0;
    std::vector<std::jthread> m_workers; // last: joined before the rest goes
};
