/*
 * Checks CReadFile against real files in a temporary folder: reads at given offsets, reported
 * sizes, refused paths and the state after a move or a close. Read returns the number of bytes it
 * got, 0 at or past the end and -1 on a closed file, and the tests tell these apart. A refused
 * open must leave the object closed with the size 0.
 */
#include "platform/CReadFile.h"

#include "support/CTempDir.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
TEST(CReadFileTest, ReadsBlocksAtOffsetsAndStopsAtTheEnd)
{
    CTempDir dir;
    const std::string path = dir.Write("a.bin", {1, 2, 3, 4, 5});
    CReadFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Size(), 5u);
    EXPECT_EQ(file.CurrentSize(), 5);
    struct stat info = {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(file.ModificationTime(), info.st_mtime);
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(file.Read(1, buffer, 3), 3);
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(buffer[2], 4);
    // Offset 3 of 5 bytes leaves 2, so the request for 8 comes back short; the end itself and
    // offsets beyond it give 0, not an error.
    EXPECT_EQ(file.Read(3, buffer, 8), 2);
    EXPECT_EQ(file.Read(5, buffer, 8), 0);
    EXPECT_EQ(file.Read(100, buffer, 8), 0);

    CReadFile moved(std::move(file));
    // Using the moved-from object is deliberate: the open file must now belong to moved alone.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(moved.Read(0, buffer, 1), 1);
    moved.Close();
    EXPECT_FALSE(moved.IsOpen());
    EXPECT_EQ(moved.Read(0, buffer, 1), -1);
}

TEST(CReadFileTest, RefusesWhatIsNotARegularFile)
{
    CTempDir dir;
    const std::string fifo = dir.Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string unreadable = dir.Write("secret.bin", {1});
    ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);
    const bool bRoot = ::geteuid() == 0; // root reads anything
    // The /proc files report the size 0 and yet have content; /proc/kmsg (root only) would also wait.
    for (const std::string& path :
         {dir.Path("missing"), dir.Path(""), fifo, std::string("/dev/zero"), unreadable,
          std::string("/proc/self/status"), std::string("/proc/self/stat"), std::string("/proc/kmsg")})
    {
        // Mode 0 does not stop root, for whom the open would succeed.
        if (path == unreadable && bRoot)
            continue;
        SCOPED_TRACE(path);
        CReadFile file;
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_FALSE(file.Open(path));
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2)); // a FIFO never blocks
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.Size(), 0u);
    }
}

TEST(CReadFileTest, AnEmptyFileOpensWithTheSizeZero)
{
    CTempDir dir;
    CReadFile file;
    ASSERT_TRUE(file.Open(dir.Write("empty.bin", {})));
    EXPECT_EQ(file.Size(), 0u);
    char byte = 0;
    EXPECT_EQ(file.Read(0, &byte, 1), 0);
}

TEST(CReadFileTest, SizesBeyondFourGigabytesAreExact)
{
    CTempDir dir;
    const std::string path = dir.Path("sparse.bin");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 5000000000), 0);
    // The mark lies 7 bytes past 2^32: an offset cut to 32 bits would land on byte 7, a zero in
    // the unwritten part, instead of Q.
    ASSERT_EQ(::pwrite(fd, "Q", 1, 4294967296 + 7), 1);
    ::close(fd);
    CReadFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Size(), 5000000000u);
    char byte = 0;
    EXPECT_EQ(file.Read(4294967296ull + 7, &byte, 1), 1);
    EXPECT_EQ(byte, 'Q');
}
} // namespace
