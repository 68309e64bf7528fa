#include "document/CBusyState.h"
#include "patch/CPatchApplier.h"
#include "patch/Sha256.h"
#include "platform/FileCalls.h"
#include "support/CScriptedHost.h"
#include "support/CTempDir.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace
{
const std::string kOriginal = "abcdefgh";
const std::string kPatched = "abXYefgh";

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class CApplyInPlaceTest : public ::testing::Test
{
protected:
    CTempDir m_dir;
    std::string m_strFile = m_dir.Path("file.bin");
    std::string m_strBackup = m_dir.Path("file.kivbak");
    CScriptedHost m_host;
    CBusyState m_busy;

    std::string Patch(const std::string& entries, const std::string& target = kPatched)
    {
        const std::string path = m_dir.Path("patch");
        WriteAll(path, "kiv-patch 1\nsource 8 " + Sha256Hex(kOriginal.data(), 8) + "\ntarget " +
                           std::to_string(target.size()) + " " + Sha256Hex(target.data(), target.size()) +
                           "\n" + entries);
        return path;
    }

    CApplyEnd Apply(const std::string& patch)
    {
        WriteAll(m_strFile, kOriginal);
        std::filesystem::remove(m_strBackup);
        m_host.answers = {EAnswer::Yes, EAnswer::Yes}; // "Confirm Editing", "Confirm Backup"
        m_host.messages.clear();
        CPatchApplier applier;
        const CApplyEnd checked = applier.Check(patch, m_strFile, false);
        EXPECT_EQ(checked.eOutcome, EApplyOutcome::Applies);
        return applier.ApplyInPlace(m_host, m_busy);
    }
};

// The file takes the patch's bytes in place, after a backup of it as it was; the result is the target.
TEST_F(CApplyInPlaceTest, PatchesTheFileAfterItsBackup)
{
    const CApplyEnd end = Apply(Patch("! 2 2 6364 5859\n"));
    ASSERT_EQ(end.eOutcome, EApplyOutcome::Applies) << end.strFailure;
    EXPECT_TRUE(end.bTargetHashChecked);
    EXPECT_EQ(ReadAll(m_strFile), kPatched);
    EXPECT_EQ(ReadAll(m_strBackup), kOriginal);
    EXPECT_TRUE(m_host.answers.empty());
}

// No to "Confirm Editing" changes nothing; a patch that moves bytes is written to a new file renamed over
// the file, which is refused for a file with other names.
TEST_F(CApplyInPlaceTest, WhatIsNotWrittenInPlace)
{
    WriteAll(m_strFile, kOriginal);
    CPatchApplier applier;
    ASSERT_EQ(applier.Check(Patch("! 2 2 6364 5859\n"), m_strFile, false).eOutcome, EApplyOutcome::Applies);
    m_host.answers = {EAnswer::No};
    EXPECT_EQ(applier.ApplyInPlace(m_host, m_busy).eOutcome, EApplyOutcome::Failed);
    EXPECT_EQ(ReadAll(m_strFile), kOriginal);
    EXPECT_FALSE(std::filesystem::exists(m_strBackup));

    const std::string moving = Patch("- 2 2 63\n+ 4 3 5A\n", "abdZefgh");
    for (const char* link : {"hard", "soft"})
    {
        const std::string path = m_dir.Path(link);
        if (std::string(link) == "hard")
            std::filesystem::create_hard_link(m_strFile, path);
        else
            std::filesystem::create_symlink(m_strFile, path);
        CPatchApplier linked;
        ASSERT_EQ(linked.Check(moving, path, false).eOutcome, EApplyOutcome::Applies);
        const CApplyEnd end = linked.ApplyInPlace(m_host, m_busy);
        EXPECT_EQ(end.eOutcome, EApplyOutcome::Failed);
        EXPECT_NE(end.strFailure.find("give -o OUT"), std::string::npos) << end.strFailure;
        EXPECT_EQ(ReadAll(m_strFile), kOriginal);
        std::filesystem::remove(path);
    }
    ::chmod(m_strFile.c_str(), 0750);
    m_host.answers = {EAnswer::Yes, EAnswer::Yes};
    CPatchApplier renamed;
    ASSERT_EQ(renamed.Check(moving, m_strFile, false).eOutcome, EApplyOutcome::Applies);
    const CApplyEnd end = renamed.ApplyInPlace(m_host, m_busy);
    ASSERT_EQ(end.eOutcome, EApplyOutcome::Applies) << end.strFailure;
    EXPECT_TRUE(end.bTargetHashChecked);
    EXPECT_EQ(ReadAll(m_strFile), "abdZefgh");
    EXPECT_EQ(ReadAll(m_strBackup), kOriginal);
    EXPECT_EQ(std::filesystem::status(m_strFile).permissions(), static_cast<std::filesystem::perms>(0750));
}

// A patch of each way of writing: in place, and through a new file renamed over the file.
struct CFailureCase
{
    const char* pszName;
    std::string strEntries;
    std::string strTarget;
};

class CApplyInPlaceFailure : public CApplyInPlaceTest, public ::testing::WithParamInterface<CFailureCase>
{
};

// Whichever file call fails, success is said only for the patched file, and a file that is no longer as
// it was has its backup; something is always said.
TEST_P(CApplyInPlaceFailure, EveryFailedFileCallIsSaid)
{
    const std::string patch = Patch(GetParam().strEntries, GetParam().strTarget);
    const std::string& kPatched = GetParam().strTarget;
    for (const EFileCall call :
         {EFileCall::Open, EFileCall::Lock, EFileCall::Read, EFileCall::Write, EFileCall::Sync,
          EFileCall::Rename, EFileCall::Stat, EFileCall::Chmod, EFileCall::Copy, EFileCall::Close})
    {
        for (unsigned n = 1;; ++n)
        {
            WriteAll(m_strFile, kOriginal);
            std::filesystem::remove(m_strBackup);
            m_host.answers = {EAnswer::Yes, EAnswer::Yes};
            m_host.messages.clear();
            CPatchApplier applier;
            ASSERT_EQ(applier.Check(patch, m_strFile, false).eOutcome, EApplyOutcome::Applies);
            ArmFileFaults({CFileFault(call, n, EFault::Fail, EIO)});
            const CApplyEnd end = applier.ApplyInPlace(m_host, m_busy);
            const bool bMet = FileCallsMade(call) >= n;
            ArmFileFaults({});
            const std::string shown = std::to_string(static_cast<int>(call)) + " #" + std::to_string(n);
            const std::string now = ReadAll(m_strFile);
            if (end.eOutcome == EApplyOutcome::Applies)
                EXPECT_EQ(now, kPatched) << shown;
            else
            {
                EXPECT_TRUE(!end.strFailure.empty() || !m_host.messages.empty()) << shown;
                if (now != kOriginal)
                {
                    EXPECT_EQ(ReadAll(m_strBackup), kOriginal) << shown;
                }
            }
            if (!bMet)
            {
                EXPECT_EQ(end.eOutcome, EApplyOutcome::Applies) << shown;
                break;
            }
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Ways, CApplyInPlaceFailure,
                         ::testing::Values(CFailureCase{"InPlace", "! 2 2 6364 5859\n", kPatched},
                                           CFailureCase{"Renamed", "- 2 2 63\n+ 4 3 5A\n", "abdZefgh"}),
                         [](const auto& info) { return std::string(info.param.pszName); });
} // namespace
