// The text formatted ahead on worker threads comes back in order and whole, whatever happens on them.
#include "reports/CFormatAhead.h"

#include <atomic>
#include <gtest/gtest.h>
#include <new>
#include <thread>

namespace
{
std::string Expected(std::uint64_t nRecord)
{
    return "<" + std::to_string(nRecord) + ">";
}

// A chunk that a worker had no memory for is formatted by the writer; a formatter left with chunks
// claimed and waiting for room stops when destroyed.
TEST(CFormatAheadTest, ChunksComeInOrderAndAFailedOneIsFormattedByTheWriter)
{
    const std::uint64_t nRecords = 10 * CFormatAhead::kChunkRecords + 1;
    const std::thread::id writer = std::this_thread::get_id();
    std::atomic<int> nThrown = 0;
    const auto format = [&](std::uint64_t nRecord, std::string& out)
    {
        if (nRecord == 5 * CFormatAhead::kChunkRecords + 7 && std::this_thread::get_id() != writer &&
            nThrown.fetch_add(1) == 0)
            throw std::bad_alloc();
        out += Expected(nRecord);
    };
    for (const unsigned nThreads : {1u, 4u})
    {
        SCOPED_TRACE(nThreads);
        nThrown = 0;
        CFormatAhead ahead(nRecords, nThreads, format);
        for (std::uint64_t nRecord = 0; nRecord < nRecords; ++nRecord)
            ASSERT_EQ(ahead.Text(nRecord), Expected(nRecord)) << nRecord;
        EXPECT_EQ(nThrown.load(), nThreads > 1 ? 1 : 0);
    }
    CFormatAhead abandoned(nRecords, 4, format);
    EXPECT_EQ(abandoned.Text(0), Expected(0));
}
} // namespace
