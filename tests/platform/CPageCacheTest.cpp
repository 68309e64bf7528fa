#include "platform/CPageCache.h"

#include "platform/CReadFile.h"
#include "platform/FileCalls.h"
#include "support/CTempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using EFetch = CPageCache::EFetch;
constexpr std::size_t kPage = 4096;

class CPageCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<std::uint8_t> bytes(3 * kPage + 100);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
        m_bytes = bytes;
        ASSERT_TRUE(m_file.Open(m_dir.Write("a.bin", bytes)));
        ArmFileFaults({});
    }
    void TearDown() override
    {
        ArmFileFaults({});
        ArmAllocationFault(std::nullopt);
    }

    // Fetches count bytes at offset and checks them against the file's.
    void ExpectBytes(CPageCache& cache, std::uint64_t offset, std::size_t count, std::size_t expected,
                     bool bWait = true)
    {
        std::vector<std::uint8_t> out(count);
        std::size_t got = 0;
        ASSERT_EQ(cache.Fetch(m_file, offset, out.data(), count, bWait, got), EFetch::Ready);
        ASSERT_EQ(got, expected);
        for (std::size_t i = 0; i < got; ++i)
            ASSERT_EQ(out[i], m_bytes[offset + i]) << offset + i;
    }

    CTempDir m_dir;
    std::vector<std::uint8_t> m_bytes;
    CReadFile m_file;
};

TEST_F(CPageCacheTest, ReadsWholePagesOnceAndKeepsOnlyItsNumberOfThem)
{
    CPageCache cache(kPage, 2);
    ExpectBytes(cache, kPage - 6, 20, 20); // across two pages
    EXPECT_EQ(FileCallsMade(EFileCall::Read), 2u);
    ExpectBytes(cache, kPage + 10, 30, 30, false);
    EXPECT_EQ(FileCallsMade(EFileCall::Read), 2u);
    // The end of the file: what there is, then nothing.
    ExpectBytes(cache, 3 * kPage + 90, 20, 10);
    ExpectBytes(cache, 3 * kPage + 100, 20, 0);
    ExpectBytes(cache, 10 * kPage, 20, 0);
    // The last page takes a second read, which finds the end; the page past the end one.
    EXPECT_EQ(FileCallsMade(EFileCall::Read), 5u);
    // The pages used longest ago gave way: pages 1 and 0 are read again.
    ExpectBytes(cache, kPage, 1, 1);
    EXPECT_EQ(FileCallsMade(EFileCall::Read), 6u);
    ExpectBytes(cache, 0, 1, 1);
    EXPECT_EQ(FileCallsMade(EFileCall::Read), 7u);
    cache.Clear();
    ExpectBytes(cache, 0, 1, 1);
    EXPECT_EQ(FileCallsMade(EFileCall::Read), 8u);
}

TEST_F(CPageCacheTest, ReadThatWouldWaitIsPendingAndFailureIsFailed)
{
    CPageCache cache(kPage, 4);
    std::uint8_t out[8] = {};
    std::size_t got = 0;
    ArmFileFaults({{EFileCall::Read, 1, EFault::Fail, EAGAIN}, {EFileCall::Read, 3, EFault::Fail, EIO}});
    EXPECT_EQ(cache.Fetch(m_file, 0, out, 8, false, got), EFetch::Pending);
    ExpectBytes(cache, 0, 8, 8, false);
    EXPECT_EQ(cache.Fetch(m_file, 2 * kPage, out, 8, true, got), EFetch::Failed);
    EXPECT_EQ(got, 0u);
    // A page that failed is not kept as read.
    ExpectBytes(cache, 2 * kPage, 8, 8);
}

// A page that gives way to a read that fails must not go on passing for the page it held.
TEST_F(CPageCacheTest, PageReusedForAFailedReadHoldsNothing)
{
    CPageCache cache(kPage, 2);
    ExpectBytes(cache, 0, 8, 8);
    ExpectBytes(cache, kPage, 8, 8);
    ArmFileFaults({{EFileCall::Read, 1, EFault::Fail, EIO}});
    std::uint8_t out[8] = {};
    std::size_t got = 0;
    EXPECT_EQ(cache.Fetch(m_file, 2 * kPage, out, 8, true, got), EFetch::Failed);
    ExpectBytes(cache, 2 * kPage, 8, 8);
    ExpectBytes(cache, kPage, 8, 8);
}

TEST_F(CPageCacheTest, MakesDoWithThePagesItCanHave)
{
    {
        CPageCache cache(kPage, 4);
        ArmAllocationFault(CAllocationFault{kPage, 3, true}); // two pages, no more
        for (const std::uint64_t offset : {0ul, kPage, 2 * kPage, 3 * kPage, 0ul, kPage + 5})
            ExpectBytes(cache, offset, 8, 8);
        // Each fetch read its page (the last one twice, to find the end): two pages served them all.
        EXPECT_EQ(FileCallsMade(EFileCall::Read), 7u);
    }
    CPageCache cache(kPage, 4);
    ArmAllocationFault(CAllocationFault{kPage, 1, true});
    std::uint8_t out[8] = {};
    std::size_t got = 0;
    EXPECT_EQ(cache.Fetch(m_file, 0, out, 8, true, got), EFetch::NoMemory);
    EXPECT_EQ(got, 0u);
    ArmAllocationFault(std::nullopt); // memory again: the last page is there to read into
    ExpectBytes(cache, 0, 8, 8);
}

TEST(CPageCacheSparseTest, ReadsTheEndOfA2To40ByteFileWithOnePage)
{
    CTempDir dir;
    const std::string path = dir.Path("sparse.bin");
    dir.Write("sparse.bin", {});
    std::filesystem::resize_file(path, std::uint64_t(1) << 40);
    CReadFile file;
    ASSERT_TRUE(file.Open(path));
    ArmFileFaults({});
    CPageCache cache(kPage, 4);
    std::uint8_t out[16] = {1};
    std::size_t got = 0;
    EXPECT_EQ(cache.Fetch(file, (std::uint64_t(1) << 40) - 5, out, 16, true, got), EFetch::Ready);
    EXPECT_EQ(got, 5u);
    EXPECT_EQ(out[0], 0);
    // The last page: its read and the one that finds the end.
    EXPECT_EQ(FileCallsMade(EFileCall::Read), 2u);
}
} // namespace
