// A report replaces the old one only when it is complete and on the device: whichever step fails, the
// old report (or no report) stays as it was and no temporary file is left beside it.
#include "platform/CReportFile.h"

#include "platform/FileCalls.h"
#include "support/CTempDir.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace
{
std::string Piece(int n)
{
    std::string text = "row " + std::to_string(n) + " ";
    text.resize(999, '.');
    return text + "\n";
}

// 300 pieces of 1000 bytes: several buffers.
std::string Report()
{
    std::string text;
    for (int n = 0; n < 300; ++n)
        text += Piece(n);
    return text;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in the folder.
std::vector<std::string> Names(const CTempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path("")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes Report() to path with the faults armed once the report is created (or, with bAtCreate, before);
// returns whether it was created and closed without a failure, and the errno of the failure.
std::pair<bool, int> WriteReport(const std::string& path, const std::vector<CFileFault>& faults,
                                 bool bAtCreate)
{
    CReportFile file;
    if (bAtCreate)
        ArmFileFaults(faults);
    bool ok = file.Create(path);
    if (!bAtCreate)
        ArmFileFaults(faults);
    for (int n = 0; n < 300 && ok; ++n)
    {
        file.Text() += Piece(n);
        ok = file.EndPiece();
    }
    ok = ok && file.Close();
    const int error = errno;
    ArmFileFaults({});
    return {ok, error};
}

TEST(CReportFileTest, EveryFailedStepLeavesTheOldReportAndNoTemporaryFile)
{
    const struct
    {
        const char* pszStep;
        std::vector<CFileFault> faults;
        int nError;
        bool bAtCreate;
        bool bOldOnly; // a step taken only over an old report
    } cases[] = {
        {"the path cannot be looked at", {{EFileCall::Stat, 1, EFault::Fail, EIO}}, EIO, true, false},
        {"the temporary file", {{EFileCall::Open, 1, EFault::Fail, EACCES}}, EACCES, true, false},
        {"its lock", {{EFileCall::Lock, 1, EFault::Fail, ENOLCK}}, ENOLCK, true, false},
        {"the old report's permissions", {{EFileCall::Chmod, 1, EFault::Fail, EPERM}}, EPERM, true, true},
        {"a write", {{EFileCall::Write, 2, EFault::Fail, ENOSPC}}, ENOSPC, false, false},
        {"a write part-way, then a full disk",
         {{EFileCall::Write, 1, EFault::Short}, {EFileCall::Write, 2, EFault::Fail, ENOSPC}},
         ENOSPC,
         false,
         false},
        {"the sync", {{EFileCall::Sync, 1, EFault::Fail, EIO}}, EIO, false, false},
        {"the close", {{EFileCall::Close, 1, EFault::Fail, EIO}}, EIO, false, false},
        {"the rename", {{EFileCall::Rename, 1, EFault::Fail, EIO}}, EIO, false, false},
        {"the folder not opened", {{EFileCall::Open, 1, EFault::Fail, EMFILE}}, EMFILE, false, false},
        {"the folder's sync", {{EFileCall::Sync, 2, EFault::Fail, EIO}}, EIO, false, false},
    };
    for (const auto& c : cases)
    {
        for (const bool bOld : {true, false})
        {
            if (c.bOldOnly && !bOld)
                continue;
            SCOPED_TRACE(std::string(c.pszStep) + (bOld ? ", over an old report" : ", a new report"));
            CTempDir dir;
            const std::string path = dir.Path("report.txt");
            const std::string older(1 << 20, 'X'); // longer than the new one
            if (bOld)
                std::ofstream(path) << older;
            const auto [ok, error] = WriteReport(path, c.faults, c.bAtCreate);
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, c.nError);
            EXPECT_EQ(Names(dir), bOld ? std::vector<std::string>{"report.txt"} : std::vector<std::string>{});
            if (bOld)
            {
                EXPECT_EQ(ReadAll(path), older);
            }
        }
    }
}

// A complete report takes the old one's place, with its permissions, under its name; a link to it stays
// a link. A file system that cannot exchange two names gets a plain rename.
TEST(CReportFileTest, ACompleteReportReplacesTheOldOne)
{
    for (const bool bCannotExchange : {false, true})
    {
        SCOPED_TRACE(bCannotExchange);
        CTempDir dir;
        const std::string path = dir.Path("report.txt");
        std::ofstream(path) << std::string(1 << 20, 'X');
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        ASSERT_EQ(::symlink(path.c_str(), dir.Path("link").c_str()), 0);
        std::vector<CFileFault> faults;
        if (bCannotExchange)
            faults.emplace_back(EFileCall::Rename, 1, EFault::Fail, EINVAL);
        EXPECT_TRUE(WriteReport(dir.Path("link"), faults, false).first);
        EXPECT_EQ(ReadAll(path), Report());
        EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link")));
        struct stat info = {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u);
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"link", "report.txt"}));
    }
}

// While it is written the report is a hidden file beside the old one, named after it; a report that is
// never closed leaves nothing of itself.
TEST(CReportFileTest, AnUnfinishedReportIsAHiddenFileThatGoesWithIt)
{
    CTempDir dir;
    const std::string path = dir.Path("report.txt");
    std::ofstream(path) << "the old report";
    {
        CReportFile file;
        ASSERT_TRUE(file.Create(path));
        file.Text() += Piece(0);
        ASSERT_TRUE(file.Flush());
        const std::vector<std::string> names = Names(dir);
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0].rfind(".report.txt.kivtmp-", 0), 0u) << names[0];
        EXPECT_EQ(names[0].size(), std::string(".report.txt.kivtmp-").size() + 6);
        EXPECT_EQ(ReadAll(dir.Path(names[0])), Piece(0));
        EXPECT_EQ(ReadAll(path), "the old report");
    }
    EXPECT_EQ(Names(dir), std::vector<std::string>{"report.txt"});
    EXPECT_EQ(ReadAll(path), "the old report");
}

// What is not a regular file is written directly: a device takes the bytes, and a folder is refused.
TEST(CReportFileTest, OtherKindsOfFileAreWrittenDirectly)
{
    EXPECT_TRUE(WriteReport("/dev/null", {}, false).first);
    const auto [full, error] = WriteReport("/dev/full", {}, false);
    EXPECT_FALSE(full);
    EXPECT_EQ(error, ENOSPC);
    CTempDir dir;
    const auto [folder, folderError] = WriteReport(dir.Path(""), {}, false);
    EXPECT_FALSE(folder);
    EXPECT_EQ(folderError, EISDIR);
    EXPECT_TRUE(Names(dir).empty());
}
} // namespace
