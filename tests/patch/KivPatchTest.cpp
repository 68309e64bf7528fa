#include "document/CComparisonState.h"
#include "patch/CPatchApplier.h"
#include "patch/SavePatch.h"
#include "patch/Sha256.h"
#include "platform/CReportFile.h"
#include "platform/FileCalls.h"
#include "support/CScriptedHost.h"
#include "support/CTempDir.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using CBytes = std::vector<std::uint8_t>;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string HashOf(const CBytes& bytes)
{
    return Sha256Hex(bytes.data(), bytes.size());
}

// The names of the files in folder, in order.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A pair of files: how the second is made of the first.
struct CPairCase
{
    const char* pszName;
    std::size_t nSize;
    std::size_t nChanges;   // bytes changed at random places
    std::ptrdiff_t nResize; // bytes added to (or, negative, cut from) the second's end
    std::size_t nInsert;    // bytes inserted into the second at a third of its length
    std::size_t nRemove;    // bytes removed from the second at two thirds
    bool bAlign;
};

class CPatchRoundTrip : public ::testing::TestWithParam<CPairCase>
{
protected:
    CTempDir m_dir;

    std::pair<CBytes, CBytes> MakePair(const CPairCase& c, unsigned seed) const
    {
        std::mt19937 random(seed);
        CBytes first(c.nSize);
        for (auto& byte : first)
            byte = static_cast<std::uint8_t>(random());
        CBytes second = first;
        for (std::size_t i = 0; i < c.nChanges && !second.empty(); ++i)
            second[random() % second.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        if (c.nInsert != 0)
        {
            CBytes inserted(c.nInsert);
            for (auto& byte : inserted)
                byte = static_cast<std::uint8_t>(random());
            second.insert(second.begin() + static_cast<std::ptrdiff_t>(second.size() / 3), inserted.begin(),
                          inserted.end());
        }
        if (c.nRemove != 0)
        {
            const auto at = second.begin() + static_cast<std::ptrdiff_t>(second.size() * 2 / 3);
            second.erase(at, at + static_cast<std::ptrdiff_t>(c.nRemove));
        }
        if (c.nResize > 0)
            for (std::ptrdiff_t i = 0; i < c.nResize; ++i)
                second.push_back(static_cast<std::uint8_t>(random()));
        else if (c.nResize < 0)
            second.erase(second.end() + c.nResize, second.end());
        return {first, second};
    }

    // The patch of the two files made as kiv-cli makes it.
    CWriteResult MakePatch(const std::string& first, const std::string& second, bool bAlign,
                           const std::string& out) const
    {
        CScriptedHost host;
        host.answers = {EAnswer::Yes};
        CComparisonState state(host, host);
        EXPECT_TRUE(state.OpenFile(kFirstSide, first));
        EXPECT_TRUE(state.OpenFile(kSecondSide, second));
        COptionValues values;
        values.bAlign = bAlign;
        const CRunEnd end = state.Compare(values);
        return SavePatch(state, EPatchKind::Kiv, end, out);
    }
};

// Written by Kiv and read back by Kiv: the patch makes the second file of the first, backwards the first
// of the second, and a file that is the target already is recognised as patched.
TEST_P(CPatchRoundTrip, PatchMakesTheSecondFileAndBackwardsTheFirst)
{
    const CPairCase& c = GetParam();
    const auto [firstBytes, secondBytes] = MakePair(c, 7);
    const std::string first = m_dir.Write("first", firstBytes);
    const std::string second = m_dir.Write("second", secondBytes);
    const std::string patch = m_dir.Path("patch");
    ASSERT_EQ(MakePatch(first, second, c.bAlign, patch).eOutcome, EWriteOutcome::Completed);
    const std::string text = ReadAll(patch);
    EXPECT_EQ(text.rfind("kiv-patch 1\n", 0), 0u);
    EXPECT_NE(text.find("source " + std::to_string(firstBytes.size()) + " " + HashOf(firstBytes) + "\n"),
              std::string::npos);
    EXPECT_NE(text.find("target " + std::to_string(secondBytes.size()) + " " + HashOf(secondBytes) + "\n"),
              std::string::npos);

    CPatchApplier forward;
    ASSERT_EQ(forward.Check(patch, first, false).eOutcome, EApplyOutcome::Applies);
    const CApplyEnd written = forward.WriteTo(m_dir.Path("made"));
    ASSERT_EQ(written.eOutcome, EApplyOutcome::Applies) << written.strFailure;
    EXPECT_TRUE(written.bTargetHashChecked);
    EXPECT_EQ(ReadAll(m_dir.Path("made")), std::string(secondBytes.begin(), secondBytes.end()));

    CPatchApplier backward;
    ASSERT_EQ(backward.Check(patch, second, true).eOutcome, EApplyOutcome::Applies);
    ASSERT_EQ(backward.WriteTo(m_dir.Path("back")).eOutcome, EApplyOutcome::Applies);
    EXPECT_EQ(ReadAll(m_dir.Path("back")), std::string(firstBytes.begin(), firstBytes.end()));

    const bool bDiffer = firstBytes != secondBytes;
    CPatchApplier again;
    EXPECT_EQ(again.Check(patch, second, false).eOutcome,
              bDiffer ? EApplyOutcome::AlreadyApplied : EApplyOutcome::Applies);
}

INSTANTIATE_TEST_SUITE_P(Pairs, CPatchRoundTrip,
                         ::testing::Values(CPairCase{"Identical", 5000, 0, 0, 0, 0, false},
                                           CPairCase{"Empty", 0, 0, 0, 0, 0, false},
                                           CPairCase{"FromEmpty", 0, 0, 300, 0, 0, false},
                                           CPairCase{"Plain", 100000, 500, 0, 0, 0, false},
                                           CPairCase{"SecondLonger", 70000, 40, 1000, 0, 0, false},
                                           CPairCase{"SecondShorter", 70000, 40, -2000, 0, 0, false},
                                           CPairCase{"AllChanged", 3000, 30000, 0, 0, 0, false},
                                           CPairCase{"AlignedGaps", 200000, 20, 0, 777, 333, true},
                                           CPairCase{"AlignedTail", 50000, 10, 90, 0, 120, true}),
                         [](const auto& info) { return std::string(info.param.pszName); });

class CKivPatchTest : public ::testing::Test
{
protected:
    CTempDir m_dir;
    std::string m_strFile;

    void SetUp() override { m_strFile = m_dir.Write("file", CBytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}); }

    std::string Patch(const std::string& entries, const std::string& target = "abXYefgh") const
    {
        const std::string source = "abcdefgh";
        const std::string text = "kiv-patch 1\nsource 8 " + Sha256Hex(source.data(), 8) + "\ntarget " +
                                 std::to_string(target.size()) + " " +
                                 Sha256Hex(target.data(), target.size()) + "\n" + entries;
        const std::string path = m_dir.Path("patch");
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

struct CBadCase
{
    const char* pszName;
    std::string strPatch; // after the header lines; "!" the whole file when it starts with "="
    std::string strWhere;
    std::string strText;
};

class CBadPatch : public CKivPatchTest, public ::testing::WithParamInterface<CBadCase>
{
};

// A bad patch names the line at fault, and nothing is written.
TEST_P(CBadPatch, IsRefusedWithTheLine)
{
    const CBadCase& c = GetParam();
    std::string path;
    if (c.strPatch.rfind("=", 0) == 0)
    {
        path = m_dir.Path("patch");
        std::ofstream(path, std::ios::binary) << c.strPatch.substr(1);
    }
    else
        path = Patch(c.strPatch);
    CPatchApplier applier;
    const CApplyEnd end = applier.Check(path, m_strFile, false);
    ASSERT_EQ(end.eOutcome, EApplyOutcome::BadPatch);
    EXPECT_EQ(end.error->strWhere, c.strWhere);
    EXPECT_NE(end.error->strText.find(c.strText), std::string::npos) << end.error->strText;
    EXPECT_EQ(applier.WriteTo(m_dir.Path("out")).eOutcome, EApplyOutcome::BadPatch);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out")));
}

const std::string kHash(64, '0');

INSTANTIATE_TEST_SUITE_P(
    Cases, CBadPatch,
    ::testing::Values(
        CBadCase{"NotAPatch", "=hello\n", "offset 0", "not a patch"},
        CBadCase{"OtherVersion", "=kiv-patch 2\n", "offset 0", "not a patch"},
        CBadCase{"NoFileLines", "=kiv-patch 1\n# nothing\n", "line 3", "is missing"},
        CBadCase{"EntryBeforeFiles", "=kiv-patch 1\nsource 8 " + kHash + "\n! 2 2 63 58\n", "line 3",
                 "before the"},
        CBadCase{"ShortHash", "=kiv-patch 1\nsource 8 abc\n", "line 2", "64 hexadecimal digits"},
        CBadCase{"BadSize", "=kiv-patch 1\nsource 8x " + kHash + "\n", "line 2", "no decimal number"},
        CBadCase{"TwoSources", "=kiv-patch 1\nsource 8 " + kHash + "\nsource 8 " + kHash + "\n", "line 3",
                 "second \"source\""},
        CBadCase{"UnknownLine", "? 1 2\n", "line 4", "is no entry"},
        CBadCase{"Truncated", "! 2 2 6364 5859", "line 4", "truncated"},
        CBadCase{"TruncatedComment", "# the end", "line 4", "truncated"},
        CBadCase{"OddDigits", "! 2 2 636 585\n", "line 4", "odd number"},
        CBadCase{"NotHex", "! 2 2 6G64 5859\n", "line 4", "'G' is no hexadecimal digit"},
        CBadCase{"LengthsDiffer", "! 2 2 6364 58\n", "line 4", "differ in length"},
        CBadCase{"NoBytes", "- 2 2 \n", "line 4", "without bytes"},
        CBadCase{"LongAddress", "! 12345678901234567 2 63 58\n", "line 4", "more than 16"},
        CBadCase{"OutOfOrder", "! 3 3 64 59\n! 2 2 63 58\n", "line 5", "before the end"},
        CBadCase{"Overlap", "! 2 2 6364 5859\n! 3 3 64 59\n", "line 5", "before the end"},
        CBadCase{"StretchesDiffer", "! 2 3 63 58\n", "line 4", "differ in length"},
        CBadCase{"PastTheSource", "- 6 6 676869\n", "line 4", "past the end of the source"},
        CBadCase{"SizesDisagree", "! 2 2 6364 5859\n- 7 7 68\n", "line 6", "sizes do not fit"},
        // A line of two million digits for an eight-byte file stops at the ninth byte.
        CBadCase{"HugeLine", "! 0 0 " + std::string(2000000, 'A') + " 00\n", "line 4", "past the end"}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(CKivPatchTest, ConflictsAreListedAndNothingIsWritten)
{
    std::string entries;
    for (int i = 0; i < 8; ++i)
        entries += "! " + std::to_string(i) + " " + std::to_string(i) + " 7A 41\n";
    const std::string path = Patch("# eight conflicts\n\n" + entries, "AAAAAAAA");
    CPatchApplier applier;
    const CApplyEnd end = applier.Check(path, m_strFile, false);
    ASSERT_EQ(end.eOutcome, EApplyOutcome::Conflicts);
    EXPECT_EQ(end.check.nConflicts, 8u);
    ASSERT_EQ(end.check.conflicts.size(), 8u);
    EXPECT_EQ(end.check.conflicts[1].nAddress, 1u);
    EXPECT_EQ(end.check.conflicts[1].strExpected, "7A");
    EXPECT_EQ(end.check.conflicts[1].strFound, "62");
    EXPECT_EQ(end.check.conflicts[1].nLine, 7u);
    EXPECT_EQ(applier.WriteTo(m_dir.Path("out")).eOutcome, EApplyOutcome::Conflicts);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out")));
}

// A file that differs from the source elsewhere takes the patch, but its result's hash is not claimed.
TEST_F(CKivPatchTest, OtherSourceIsPatchedWithoutClaimingTheTarget)
{
    const std::string path = Patch("! 2 2 6364 5859\n");
    const std::string other = m_dir.Write("other", CBytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'Z', '!'});
    CPatchApplier applier;
    const CApplyEnd checked = applier.Check(path, other, false);
    ASSERT_EQ(checked.eOutcome, EApplyOutcome::Applies);
    EXPECT_FALSE(checked.check.SourceHashMatches());
    const CApplyEnd end = applier.WriteTo(m_dir.Path("out"));
    ASSERT_EQ(end.eOutcome, EApplyOutcome::Applies);
    EXPECT_FALSE(end.bTargetHashChecked);
    EXPECT_EQ(ReadAll(m_dir.Path("out")), "abXYefgZ!");
}

// The result must be the target when the source was the patch's: a patch whose target hash is wrong
// writes nothing.
TEST_F(CKivPatchTest, WrongTargetHashWritesNothing)
{
    const std::string path = Patch("! 2 2 6364 5859\n", "abXYefgX");
    CPatchApplier applier;
    ASSERT_EQ(applier.Check(path, m_strFile, false).eOutcome, EApplyOutcome::Applies);
    const CApplyEnd end = applier.WriteTo(m_dir.Path("out"));
    EXPECT_EQ(end.eOutcome, EApplyOutcome::Failed);
    EXPECT_NE(end.strFailure.find("SHA-256"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out")));
}

TEST_F(CKivPatchTest, OutputIsNeitherTheFileNorThePatch)
{
    const std::string path = Patch("! 2 2 6364 5859\n");
    CPatchApplier applier;
    ASSERT_EQ(applier.Check(path, m_strFile, false).eOutcome, EApplyOutcome::Applies);
    std::filesystem::create_hard_link(m_strFile, m_dir.Path("link"));
    for (const std::string& out : {m_strFile, path, m_dir.Path("link")})
        EXPECT_EQ(applier.WriteTo(out).eOutcome, EApplyOutcome::Failed) << out;
    EXPECT_EQ(ReadAll(m_strFile), "abcdefgh");
}

// A write of a patch to a file that fails, the hashes' too (put in after the entries), leaves the file as
// it was; once none fails, the patch has both files' hashes.
TEST_F(CKivPatchTest, FailedWritesOfAPatchLeaveTheOldOne)
{
    const std::string second = m_dir.Write("second", CBytes{'a', 'b', 'X', 'Y', 'e', 'f', 'g', 'h'});
    const std::string out = m_dir.Write("out", CBytes{'o', 'l', 'd'});
    for (unsigned n = 1;; ++n)
    {
        CScriptedHost host;
        CComparisonState state(host, host);
        ASSERT_TRUE(state.OpenFile(kFirstSide, m_strFile));
        ASSERT_TRUE(state.OpenFile(kSecondSide, second));
        const COptionValues values;
        const CRunEnd end = state.Compare(values);
        ArmFileFaults({CFileFault(EFileCall::Write, n, EFault::Fail, EIO)});
        const CWriteResult result = SavePatch(state, EPatchKind::Kiv, end, out);
        const bool bMet = FileCallsMade(EFileCall::Write) >= n;
        ArmFileFaults({});
        if (bMet)
        {
            EXPECT_NE(result.eOutcome, EWriteOutcome::Completed) << n;
            EXPECT_EQ(ReadAll(out), "old") << n;
            continue;
        }
        ASSERT_EQ(result.eOutcome, EWriteOutcome::Completed);
        const std::string text = ReadAll(out);
        EXPECT_NE(text.find("source 8 " + Sha256Hex("abcdefgh", 8) + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("target 8 " + Sha256Hex("abXYefgh", 8) + "\n"), std::string::npos) << text;
        EXPECT_GE(n, 3u); // the entries, then each hash
        break;
    }
}

// An unfinished patch leaves a file as it was, and says so; a pipe keeps what was written, which the result
// says, so that nobody is told that nothing was written.
TEST_F(CKivPatchTest, AnUnfinishedPatchSaysWhetherAPartStays)
{
    CScriptedHost host;
    CComparisonState state(host, host);
    ASSERT_TRUE(state.OpenFile(kFirstSide, m_strFile));
    ASSERT_TRUE(state.OpenFile(kSecondSide, m_dir.Write("second", CBytes{'a', 'b', 'X'})));
    const auto interrupted = [](CReportFile& file)
    {
        file.Text() += "kiv-patch 1\n";
        EXPECT_TRUE(file.EndPiece() && file.Flush());
        return CWriteResult{EWriteOutcome::Interrupted, std::string(), 0, std::nullopt};
    };
    const std::string out = m_dir.Write("out", CBytes{'o', 'l', 'd'});
    const CWriteResult toFile = SavePatchFile(state, out, interrupted);
    EXPECT_EQ(toFile.eOutcome, EWriteOutcome::Interrupted);
    EXPECT_FALSE(toFile.bPartLeft);
    EXPECT_EQ(ReadAll(out), "old");

    const std::string fifo = m_dir.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const CWriteResult toPipe = SavePatchFile(state, fifo, interrupted);
    char buffer[64] = {};
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    EXPECT_EQ(toPipe.eOutcome, EWriteOutcome::Interrupted);
    EXPECT_TRUE(toPipe.bPartLeft);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), "kiv-patch 1\n");
}

// Every file call of the writing that fails, whichever of its kind it is, leaves the output as it was
// and no temporary file; once no call fails, the result is written.
TEST_F(CKivPatchTest, FailedFileCallsLeaveTheOutputAsItWas)
{
    const std::string path = Patch("! 2 2 6364 5859\n");
    const std::string out = m_dir.Write("out", CBytes{'o', 'l', 'd'});
    for (const EFileCall call : {EFileCall::Open, EFileCall::Lock, EFileCall::Read, EFileCall::Write,
                                 EFileCall::Sync, EFileCall::Rename, EFileCall::Stat, EFileCall::Close})
    {
        for (unsigned n = 1;; ++n)
        {
            std::filesystem::remove(out);
            m_dir.Write("out", CBytes{'o', 'l', 'd'});
            CPatchApplier applier;
            ASSERT_EQ(applier.Check(path, m_strFile, false).eOutcome, EApplyOutcome::Applies);
            ArmFileFaults({CFileFault(call, n, EFault::Fail, EIO)});
            const CApplyEnd end = applier.WriteTo(out);
            const bool bMet = FileCallsMade(call) >= n;
            ArmFileFaults({});
            const std::string shown = std::to_string(static_cast<int>(call)) + " #" + std::to_string(n);
            EXPECT_EQ(FilesIn(m_dir.Path("")), (std::vector<std::string>{"file", "out", "patch"})) << shown;
            if (!bMet)
            {
                EXPECT_EQ(end.eOutcome, EApplyOutcome::Applies) << shown;
                EXPECT_EQ(ReadAll(out), "abXYefgh") << shown;
                break;
            }
            // A failure after the rename (the folder's opening or sync) is said, though the result is in
            // place; the folder's closing is not the result's.
            const std::string now = ReadAll(out);
            if (end.eOutcome == EApplyOutcome::Applies)
                EXPECT_TRUE(call == EFileCall::Close && now == "abXYefgh") << shown;
            else
                EXPECT_TRUE(now == "old" ||
                            ((call == EFileCall::Sync || call == EFileCall::Open) && now == "abXYefgh"))
                    << shown << " " << now;
        }
    }
}
} // namespace
