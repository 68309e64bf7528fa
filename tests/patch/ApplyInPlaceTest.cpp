/*
 * Applies small patches to a file through CPatchApplier and checks the file, its backup and the
 * reported outcome. Each run takes two steps on one applier: Check() compares the patch with the
 * file, then ApplyInPlace() asks the scripted host and writes. Patches that only replace bytes are
 * written in place, while those that move bytes go through a new file renamed over the old one.
 * The parameterised tests run both ways with a file call failing at each possible point.
 */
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
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace
{
// Both are 8 bytes long and differ at offsets 2 and 3, where "cd" becomes "XY".
const std::string kOriginal = "abcdefgh";
const std::string kPatched = "abXYefgh";

// A file that cannot be opened reads as an empty string, so a missing backup fails a comparison
// with kOriginal.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before anything else opens it.
void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class CApplyInPlaceTest : public ::testing::Test
{
protected:
    // Declared before the two paths, whose initialisers call it.
    CTempDir m_dir;
    std::string m_strFile = m_dir.Path("file.bin");
    std::string m_strBackup = m_dir.Path("file.kivbak");
    CScriptedHost m_host;
    CBusyState m_busy;

    // Writes a patch for kOriginal with the given entries. The target's size and SHA-256 come from
    // the second argument and are not derived from the entries, so a test can give a target that
    // the entries do not make.
    std::string Patch(const std::string& entries, const std::string& target = kPatched)
    {
        const std::string path = m_dir.Path("patch");
        WriteAll(path, "kiv-patch 1\nsource 8 " + Sha256Hex(kOriginal.data(), 8) + "\ntarget " +
                           std::to_string(target.size()) + " " + Sha256Hex(target.data(), target.size()) +
                           "\n" + entries);
        return path;
    }

    // Starts from the original file without a backup, and uses one applier for both steps, because
    // ApplyInPlace() works on what Check() has read.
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
    // The entry gives the offset in the source, the offset in the target, the old bytes and the
    // new ones, in hexadecimal: 63 64 is "cd" and 58 59 is "XY".
    const CApplyEnd end = Apply(Patch("! 2 2 6364 5859\n"));
    ASSERT_EQ(end.eOutcome, EApplyOutcome::Applies) << end.strFailure;
    EXPECT_TRUE(end.bTargetHashChecked);
    EXPECT_EQ(ReadAll(m_strFile), kPatched);
    EXPECT_EQ(ReadAll(m_strBackup), kOriginal);
    // Both answers are used up, so both questions were asked.
    EXPECT_TRUE(m_host.answers.empty());
}

// The SHA-256 of the result, predicted at the check, holds for changes at the first and the last byte and
// across the reader's blocks, forward and reversed.
TEST_F(CApplyInPlaceTest, ThePredictedResultIsTheTargetAcrossBlocksBothWays)
{
    std::string source(3 << 20, '\0');
    // The bytes vary with their position, so data taken from the wrong place would give another
    // SHA-256.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<char>(i * 2654435761U >> 13);
    std::string target = source;
    const auto hex = [](const std::string& bytes)
    {
        static const char* const kDigits = "0123456789ABCDEF";
        std::string text;
        for (const unsigned char byte : bytes)
            text += {kDigits[byte >> 4], kDigits[byte & 15]};
        return text;
    };
    std::string entries;
    // The changes are the first byte, 7 bytes of which 3 lie before the 1 MiB mark and 4 after it,
    // 4096 bytes shortly after 2 MiB, and the last byte.
    for (const auto& [at, count] : std::vector<std::pair<std::size_t, std::size_t>>{
             {0, 1}, {(1 << 20) - 3, 7}, {(2 << 20) + 5, 4096}, {source.size() - 1, 1}})
    {
        // The complement differs from every byte value, so each byte in the range is a real
        // change.
        for (std::size_t i = at; i < at + count; ++i)
            target[i] = static_cast<char>(~source[i]);
        // Offsets are written in hexadecimal, for example FFFFD for the second change. Source and
        // target offset are equal, as a replacement moves nothing.
        std::ostringstream position;
        position << std::uppercase << std::hex << at;
        entries += "! " + position.str() + " " + position.str() + " " + hex(source.substr(at, count)) + " " +
                   hex(target.substr(at, count)) + "\n";
    }
    const std::string patch = m_dir.Path("patch");
    WriteAll(patch, "kiv-patch 1\nsource " + std::to_string(source.size()) + " " +
                        Sha256Hex(source.data(), source.size()) + "\ntarget " +
                        std::to_string(target.size()) + " " + Sha256Hex(target.data(), target.size()) + "\n" +
                        entries);
    WriteAll(m_strFile, source);
    // The file is not written again between the rounds: the reversed patch starts from the result
    // of the forward one and has to bring the source back.
    for (const bool bReverse : {false, true})
    {
        m_host.answers = {EAnswer::Yes};
        CPatchApplier applier;
        ASSERT_EQ(applier.Check(patch, m_strFile, bReverse).eOutcome, EApplyOutcome::Applies) << bReverse;
        const CApplyEnd end = applier.ApplyInPlace(m_host, m_busy);
        ASSERT_EQ(end.eOutcome, EApplyOutcome::Applies) << end.strFailure;
        EXPECT_TRUE(end.bTargetHashChecked) << bReverse;
        // Compared inside EXPECT_TRUE, so that a failure does not print two strings of 3 MiB.
        EXPECT_TRUE(ReadAll(m_strFile) == (bReverse ? source : target)) << bReverse;
        std::filesystem::remove(m_strBackup);
    }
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

    // Removing "c" at offset 2 and inserting "Z" before offset 4 turns abcdefgh into abdZefgh. The
    // size stays 8, but "d" moves from offset 3 to 2, so this is not a plain replacement.
    const std::string moving = Patch("- 2 2 63\n+ 4 3 5A\n", "abdZefgh");
    for (const char* link : {"hard", "soft"})
    {
        const std::string path = m_dir.Path(link);
        if (std::string(link) == "hard")
            std::filesystem::create_hard_link(m_strFile, path);
        else
            std::filesystem::create_symlink(m_strFile, path);
        CPatchApplier linked;
        // The check accepts the link; the refusal comes only from ApplyInPlace().
        ASSERT_EQ(linked.Check(moving, path, false).eOutcome, EApplyOutcome::Applies);
        const CApplyEnd end = linked.ApplyInPlace(m_host, m_busy);
        EXPECT_EQ(end.eOutcome, EApplyOutcome::Failed);
        EXPECT_NE(end.strFailure.find("give -o OUT"), std::string::npos) << end.strFailure;
        EXPECT_EQ(ReadAll(m_strFile), kOriginal);
        // The link has to go, or the file would still have a second name in the next round and in
        // the rename below.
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
    // The renamed file is a new one, so the mode 0750 must have been carried over to it.
    EXPECT_EQ(std::filesystem::status(m_strFile).permissions(), static_cast<std::filesystem::perms>(0750));
}

// A patch of each way of writing: in place, and through a new file renamed over the file.
struct CFailureCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* pszName;
    std::string strEntries;
    std::string strTarget;
    std::size_t nKeptWrites = CRecordedWrites::kMaxBytes; // 0: the writes are read again from the patch
};

// The base fixture already derives from ::testing::Test, so only the parameter interface is added
// here.
class CApplyInPlaceFailure : public CApplyInPlaceTest, public ::testing::WithParamInterface<CFailureCase>
{
};

// Whichever file call fails, or whichever write puts other bytes than it was given while saying it
// succeeded, success is said only for the patched file, and a file that is no longer as it was has its
// backup; something is always said.
TEST_P(CApplyInPlaceFailure, EveryFailedFileCallIsSaid)
{
    const std::string patch = Patch(GetParam().strEntries, GetParam().strTarget);
    // Hides the constant of the same name, so the checks below compare with this case's target.
    const std::string& kPatched = GetParam().strTarget;
    std::vector<CFileFault> faults;
    // The 0 is only a placeholder for the call number, which the inner loop supplies.
    for (const EFileCall call :
         {EFileCall::Open, EFileCall::Lock, EFileCall::Read, EFileCall::Write, EFileCall::Sync,
          EFileCall::Rename, EFileCall::Stat, EFileCall::Chmod, EFileCall::Copy, EFileCall::Close})
        faults.emplace_back(call, 0, EFault::Fail, EIO);
    faults.emplace_back(EFileCall::Write, 0, EFault::Corrupt);
    for (const CFileFault& fault : faults)
    {
        const EFileCall call = fault.eCall;
        // Lets the first call of this kind fail, then the second and so on, until a run makes
        // fewer than n such calls. That run met no fault, so it must succeed, and it ends the
        // loop. A kind that is never called ends at n = 1.
        for (unsigned n = 1;; ++n)
        {
            WriteAll(m_strFile, kOriginal);
            std::filesystem::remove(m_strBackup);
            m_host.answers = {EAnswer::Yes, EAnswer::Yes};
            m_host.messages.clear();
            CPatchApplier applier(GetParam().nKeptWrites);
            ASSERT_EQ(applier.Check(patch, m_strFile, false).eOutcome, EApplyOutcome::Applies);
            // Armed after the check, so that the fault strikes in ApplyInPlace() and not while the
            // patch is being checked.
            ArmFileFaults({CFileFault(call, n, fault.eFault, fault.nError)});
            const CApplyEnd end = applier.ApplyInPlace(m_host, m_busy);
            const bool bMet = FileCallsMade(call) >= n;
            ArmFileFaults({});
            const std::string shown = std::to_string(static_cast<int>(call)) + "/" +
                                      std::to_string(static_cast<int>(fault.eFault)) + " #" +
                                      std::to_string(n);
            const std::string now = ReadAll(m_strFile);
            // A fault that was met may still end in success, as long as the file then holds the
            // patched bytes.
            if (end.eOutcome == EApplyOutcome::Applies)
                EXPECT_EQ(now, kPatched) << shown;
            else
            {
                EXPECT_TRUE(!end.strFailure.empty() || !m_host.messages.empty()) << shown;
                // A failed run may leave the file changed in part, and then the backup must hold
                // the whole original.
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
// A patch whose source matches but whose target's SHA-256 is not what its entries make is refused before
// anything is written, and the result's SHA-256 is never claimed.
TEST_P(CApplyInPlaceFailure, AResultThatIsNotTheTargetChangesNothing)
{
    std::string other = GetParam().strTarget;
    // Only the last byte differs, so the size in the patch still fits and the SHA-256 alone gives
    // the mismatch away.
    other.back() = '!';
    // Apply() expects the check to pass, since the source matches; the refusal has to come from
    // ApplyInPlace().
    const CApplyEnd end = Apply(Patch(GetParam().strEntries, other));
    EXPECT_EQ(end.eOutcome, EApplyOutcome::Failed);
    EXPECT_FALSE(end.bTargetHashChecked);
    EXPECT_NE(end.strFailure.find("the patch's target"), std::string::npos) << end.strFailure;
    EXPECT_EQ(ReadAll(m_strFile), kOriginal);
}

// The first two cases use the same patch; the 0 makes the second read its writes from the patch
// again instead of keeping them in memory. The third moves bytes and so takes the way through a
// renamed file.
INSTANTIATE_TEST_SUITE_P(Ways, CApplyInPlaceFailure,
                         ::testing::Values(CFailureCase{"InPlace", "! 2 2 6364 5859\n", kPatched},
                                           CFailureCase{"InPlaceReadAgain", "! 2 2 6364 5859\n", kPatched, 0},
                                           CFailureCase{"Renamed", "- 2 2 63\n+ 4 3 5A\n", "abdZefgh"}),
                         [](const auto& info) { return std::string(info.param.pszName); });
} // namespace
