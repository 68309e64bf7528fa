#include "platform/CWriteFile.h"

#include "platform/FileCalls.h"
#include "support/CTempDir.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Bytes change in place: nothing before or after them, and the length stays.
TEST(CWriteFileTest, WritesInPlaceWithoutTruncating)
{
    CTempDir dir;
    const std::string path = dir.Write("a.bin", {1, 2, 3, 4, 5});
    const std::optional<CFileIdentity> before = IdentityOfPath(path);
    CWriteFile file;
    ASSERT_TRUE(file.Open(path));
    const std::uint8_t bytes[] = {8, 9};
    ASSERT_TRUE(file.Write(1, bytes, 2));
    ASSERT_TRUE(file.Sync());
    ASSERT_TRUE(file.Identity());
    EXPECT_TRUE(file.Identity()->IsSameFile(*before));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadAll(path), (std::vector<std::uint8_t>{1, 8, 9, 4, 5}));
    EXPECT_FALSE(file.Write(0, bytes, 1)); // closed
}

// Only an existing regular file is opened: nothing is created, a FIFO or a folder is refused, and each
// refusal names its step and the system's error there (a file that cannot be looked at gives the error of
// fstat, not that of a wrong kind of file).
TEST(CWriteFileTest, RefusesWhatIsNotAnExistingRegularFile)
{
    CTempDir dir;
    const std::string fifo = dir.Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string file = dir.Write("a.bin", {1});
    const struct
    {
        std::string strPath;
        std::vector<CFileFault> faults;
        EFileStep eStep;
        int nError;
    } cases[] = {
        {dir.Path("missing"), {}, EFileStep::Open, ENOENT},
        {fifo, {}, EFileStep::Look, EINVAL},
        {dir.Path(""), {}, EFileStep::Open, EISDIR},
        {file, {{EFileCall::Stat, 1, EFault::Fail, EACCES}}, EFileStep::Look, EACCES},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strPath);
        CWriteFile writer;
        ArmFileFaults(c.faults);
        const CFileResult opened = writer.Open(c.strPath);
        ArmFileFaults({});
        EXPECT_FALSE(opened);
        EXPECT_EQ(opened.eStep, c.eStep);
        EXPECT_EQ(opened.nError, c.nError);
        EXPECT_FALSE(writer.IsOpen());
    }
    EXPECT_FALSE(IdentityOfPath(dir.Path("missing")));
}

// A write changes the identity's state but not which file it is.
TEST(CFileIdentityTest, TellsTheSameFileFromTheSameState)
{
    CTempDir dir;
    const std::string path = dir.Write("a.bin", {1, 2, 3});
    const std::string other = dir.Write("b.bin", {1, 2, 3});
    const CFileIdentity before = *IdentityOfPath(path);
    EXPECT_FALSE(before.IsSameFile(*IdentityOfPath(other)));
    ASSERT_EQ(::truncate(path.c_str(), 2), 0);
    const CFileIdentity after = *IdentityOfPath(path);
    EXPECT_TRUE(after.IsSameFile(before));
    EXPECT_FALSE(after == before);
    EXPECT_EQ(after.nSize, 2u);
}
} // namespace
