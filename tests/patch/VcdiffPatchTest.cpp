/*
 * Tests Kiv's VCDIFF writing and reading against xdelta3 and against patches built byte by byte.
 * The round trip makes two files from random bytes, compares them, saves the patch, and decodes
 * Kiv's and xdelta3's patches back to the second file, into a new file and then in place. The
 * hand-built patches reach the applier through Window and the fixture's Check, and cover rare
 * instructions, a wrong checksum and malformed input. On one applier Check comes first: it takes
 * the patch and the original, while WriteTo and ApplyInPlace are given neither.
 */
#include "document/CBusyState.h"
#include "document/CComparisonState.h"
#include "patch/CPatchApplier.h"
#include "patch/SavePatch.h"
#include "patch/VcdiffFormat.h"
#include "support/CScriptedHost.h"
#include "support/CTempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
using CBytes = std::vector<std::uint8_t>;
using namespace std::string_literals;

// A file that cannot be opened reads as an empty string, so a missing output shows up as a
// mismatch with the expected bytes.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before xdelta3 or an applier opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// xdelta3, the peer that the patches must agree with, run on the test's files.
int Xdelta3(const std::string& args)
{
    // -f lets xdelta3 overwrite an existing output and -q quiets it; 0 comes back when the command
    // succeeds.
    return std::system(("xdelta3 -f -q " + args + " 2>/dev/null").c_str());
}

struct CVcdiffCase
{
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* pszName;
    std::size_t nSize;
    std::size_t nChanges;   // bytes changed at random places
    std::ptrdiff_t nResize; // bytes added to (negative: cut from) the second's end
    std::size_t nInsert;    // bytes inserted at a third, removed at two thirds (aligned)
    bool bAlign;
};

class CVcdiffRoundTrip : public ::testing::TestWithParam<CVcdiffCase>
{
protected:
    CTempDir m_dir;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test's body from running, so a machine without
        // xdelta3 fails here with the hint.
        ASSERT_EQ(std::system("command -v xdelta3 >/dev/null"), 0)
            << "xdelta3 is needed: scripts/install-deps.sh";
    }
};

// Kiv's VCDIFF patch gives the second file through xdelta3 and through Kiv; xdelta3's patch of the same
// files gives it through Kiv.
TEST_P(CVcdiffRoundTrip, AgreesWithXdelta3BothWays)
{
    const CVcdiffCase& c = GetParam();
    // The fixed seed gives the same files on each run, so a failure can be repeated.
    std::mt19937 random(11);
    std::string first(c.nSize, '\0');
    for (char& byte : first)
        byte = static_cast<char>(random() % 7 == 0 ? 0 : random());
    std::string second = first;
    // The XOR value is 1 to 255, never 0, so each step changes its byte; places may repeat, so
    // fewer than nChanges bytes can end up different. The check for empty keeps the modulo from
    // dividing by zero.
    for (std::size_t i = 0; i < c.nChanges && !second.empty(); ++i)
        second[random() % second.size()] ^= static_cast<char>(1 + random() % 255);
    if (c.nInsert != 0)
    {
        second.insert(second.size() / 3, std::string(c.nInsert, 'I'));
        // Only half of the inserted count goes. For AlignedGaps, 4000 bytes go in at 100000,
        // making 304000; then 2000 are cut at 202666, leaving 302000.
        second.erase(second.size() * 2 / 3, c.nInsert / 2);
    }
    // Zero takes the else branch and leaves the size as it is; -3000 cuts 60000 bytes to 57000.
    if (c.nResize > 0)
        for (std::ptrdiff_t i = 0; i < c.nResize; ++i)
            second += static_cast<char>(random());
    else
        second.resize(second.size() - static_cast<std::size_t>(-c.nResize));
    const std::string firstPath = m_dir.Path("first");
    const std::string secondPath = m_dir.Path("second");
    WriteAll(firstPath, first);
    WriteAll(secondPath, second);

    CScriptedHost host;
    host.answers = {EAnswer::Yes};
    CComparisonState state(host, host);
    ASSERT_TRUE(state.OpenFile(kFirstSide, firstPath));
    ASSERT_TRUE(state.OpenFile(kSecondSide, secondPath));
    COptionValues values;
    values.bAlign = c.bAlign;
    const CRunEnd end = state.Compare(values);
    const std::string patch = m_dir.Path("kiv.vcdiff");
    const CWriteResult written = SavePatch(state, EPatchKind::Vcdiff, end, patch);
    ASSERT_EQ(written.eOutcome, EWriteOutcome::Completed) << written.strError;

    ASSERT_EQ(Xdelta3("-d -s " + firstPath + " " + patch + " " + m_dir.Path("by-xdelta3")), 0);
    EXPECT_EQ(ReadAll(m_dir.Path("by-xdelta3")), second);

    CPatchApplier kiv;
    ASSERT_EQ(kiv.Check(patch, firstPath, false).eOutcome, EApplyOutcome::Applies);
    ASSERT_EQ(kiv.WriteTo(m_dir.Path("by-kiv")).eOutcome, EApplyOutcome::Applies);
    EXPECT_EQ(ReadAll(m_dir.Path("by-kiv")), second);

    const std::string theirs = m_dir.Path("xdelta3.vcdiff");
    // -S none turns off secondary compression, which Kiv refuses (see the SecondaryCompression
    // case below).
    ASSERT_EQ(Xdelta3("-e -S none -s " + firstPath + " " + secondPath + " " + theirs), 0);
    CPatchApplier peer;
    ASSERT_EQ(peer.Check(theirs, firstPath, false).eOutcome, EApplyOutcome::Applies);
    ASSERT_EQ(peer.WriteTo(m_dir.Path("theirs-by-kiv")).eOutcome, EApplyOutcome::Applies);
    EXPECT_EQ(ReadAll(m_dir.Path("theirs-by-kiv")), second);

    // Both patches applied to a copy of the first file in its place.
    for (const std::string& made : {patch, theirs})
    {
        SCOPED_TRACE(made);
        const std::string copy = m_dir.Path("copy");
        // Written anew for each patch, since the round before turned the copy into the second
        // file.
        WriteAll(copy, first);
        CPatchApplier inPlace;
        ASSERT_EQ(inPlace.Check(made, copy, false).eOutcome, EApplyOutcome::Applies);
        CScriptedHost asked;
        asked.answers = {EAnswer::Yes, EAnswer::No}; // "Confirm Editing", no backup
        CBusyState busy;
        const CApplyEnd end = inPlace.ApplyInPlace(asked, busy);
        EXPECT_EQ(end.eOutcome, EApplyOutcome::Applies) << end.strFailure;
        EXPECT_EQ(ReadAll(copy), second);
    }
}

// Windows is larger than the 16 MiB (16777216 bytes) that the reader accepts for one window, so
// its patches need at least two.
INSTANTIATE_TEST_SUITE_P(Pairs, CVcdiffRoundTrip,
                         ::testing::Values(CVcdiffCase{"Identical", 4000, 0, 0, 0, false},
                                           CVcdiffCase{"FewChanges", 100000, 30, 0, 0, false},
                                           CVcdiffCase{"ManyChanges", 50000, 20000, 0, 0, false},
                                           CVcdiffCase{"SecondLonger", 60000, 10, 3000, 0, false},
                                           CVcdiffCase{"SecondShorter", 60000, 10, -3000, 0, false},
                                           CVcdiffCase{"Windows", 20000000, 50, 100, 0, false},
                                           CVcdiffCase{"AlignedGaps", 300000, 20, 0, 4000, true}),
                         [](const auto& info) { return std::string(info.param.pszName); });

class CVcdiffPatchTest : public ::testing::Test
{
protected:
    CTempDir m_dir;
    std::string m_strFile;

    void SetUp() override
    {
        m_strFile = m_dir.Path("file");
        WriteAll(m_strFile, "abcdefgh");
    }

    // The applier is a member so that a test can go on to WriteTo with what was checked here.
    CApplyEnd Check(const std::string& patch, bool bReverse = false)
    {
        WriteAll(m_dir.Path("patch"), patch);
        return m_applier.Check(m_dir.Path("patch"), m_strFile, bReverse);
    }

    CPatchApplier m_applier;
};

// A window of the patch's own: its target length, no compression, the sections' lengths, the checksum
// when given, the sections.
std::string Window(char indicator, std::string segment, std::uint64_t target, const std::string& data,
                   const std::string& instructions, const std::string& addresses, bool bAdler)
{
    // segment holds the source or target segment's length and position, already encoded; it is
    // empty when the indicator names no segment.
    std::string delta;
    AppendVarint(delta, target);
    delta += '\0';
    AppendVarint(delta, data.size());
    AppendVarint(delta, instructions.size());
    AppendVarint(delta, addresses.size());
    // The stored checksum is four zero bytes; the s suffix keeps them, where a plain literal would
    // end at the first.
    if (bAdler)
        delta += "\0\0\0\0"s;
    delta += data + instructions + addresses;
    std::string window(1, indicator);
    window += segment;
    // The length counts what follows it, not the indicator or the segment.
    AppendVarint(window, delta.size());
    return window + delta;
}

// Three magic bytes, the version and an indicator with no options: five bytes, so the first window
// starts at offset 5.
const std::string kHeader = "\xD6\xC3\xC4\0\0"s;

// A run, a copy from the source, and a window that copies from the target made before it (and from
// itself as it grows).
TEST_F(CVcdiffPatchTest, RunsAndTargetWindowsDecode)
{
    // Window 1: copy "cdef" from the source (segment 2, 4), then a run of three 'z'.
    const std::string first = Window('\x01', "\x04\x02"s, 7, "z", "\x14\x00\x03"s, "\x00"s, false);
    // Window 2: from the target made so far (segment 0, 7), copy 2 at 1 then 4 more from there on, which
    // overlap what the copy writes.
    const std::string second = Window('\x02', "\x07\x00"s, 6, "", "\x13\x02\x13\x04"s, "\x01\x07"s, false);
    // In the default code table 0x14 copies 4 bytes, 0x00 is a run and 0x13 a copy, both with
    // their size following. In window 2 address 1 gives "de"; address 7 is just past the 7-byte
    // segment, the window's own first byte, so 4 more bytes repeat "de" twice.
    ASSERT_EQ(Check(kHeader + first + second).eOutcome, EApplyOutcome::Applies);
    ASSERT_EQ(m_applier.WriteTo(m_dir.Path("out")).eOutcome, EApplyOutcome::Applies);
    EXPECT_EQ(ReadAll(m_dir.Path("out")), "cdefzzzdedede");
}

TEST_F(CVcdiffPatchTest, WrongChecksumIsAConflict)
{
    // Indicator 5 is a source segment (1) plus a checksum (4). The copy gives "abcdefgh", whose
    // Adler-32 has a low half of 1 + 804 = 805, so the stored zero cannot match.
    const CApplyEnd end = Check(kHeader + Window('\x05', "\x08\x00"s, 8, "", "\x13\x08"s, "\x00"s, true));
    ASSERT_EQ(end.eOutcome, EApplyOutcome::Conflicts);
    EXPECT_EQ(end.check.conflicts.at(0).strExpected, "Adler-32 00000000");
    // After a conflict WriteTo must refuse too, and leave no output file behind.
    EXPECT_EQ(m_applier.WriteTo(m_dir.Path("out")).eOutcome, EApplyOutcome::Conflicts);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out")));
}

struct CBadVcdiff
{
    const char* pszName;
    std::string strPatch;
    std::string strWhere;
    std::string strText;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test base.
class CBadVcdiffPatch : public CVcdiffPatchTest, public ::testing::WithParamInterface<CBadVcdiff>
{
};

TEST_P(CBadVcdiffPatch, IsRefusedWithTheOffset)
{
    const CBadVcdiff& c = GetParam();
    const CApplyEnd end = Check(c.strPatch, std::string(c.pszName) == "Reversed");
    // Must be fatal: the lines below dereference the error.
    ASSERT_EQ(end.eOutcome, EApplyOutcome::BadPatch);
    EXPECT_EQ(end.error->strWhere, c.strWhere);
    EXPECT_NE(end.error->strText.find(c.strText), std::string::npos) << end.error->strText;
}

// 2^40 takes six 7-bit bytes, so the delta is ten bytes long and claims a terabyte; the refusal
// has to come from the claimed length.
std::string Huge()
{
    std::string window = "\x00"s;
    std::string delta;
    AppendVarint(delta, std::uint64_t{1} << 40);
    delta += "\0\0\0\0"s;
    AppendVarint(window, delta.size());
    return kHeader + window + delta;
}

// Offsets name where the faulty part begins. After the 5-byte header, 5 is the window, 6 its
// delta's length when there is no segment, and 7 the delta. CutVarint ends on 0x88, whose high bit
// promises another byte. CopyPastHere asks for address 9 when only the 4 segment bytes exist;
// ShortInstructions adds 2 of 4 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, CBadVcdiffPatch,
    ::testing::Values(
        CBadVcdiff{"SecondaryCompression", "\xD6\xC3\xC4\0\x01\x02"s, "offset 4", "xdelta3 -S none"},
        CBadVcdiff{"CodeTable", "\xD6\xC3\xC4\0\x02"s, "offset 4", "code table is not supported"},
        CBadVcdiff{"Version", "\xD6\xC3\xC4S\0"s, "offset 3", "version 83"},
        CBadVcdiff{"CompressedSection", kHeader + "\x00\x05\x01\x01\x00\x00\x00"s, "offset 7",
                   "xdelta3 -S none"},
        CBadVcdiff{"TerabyteWindow", Huge(), "offset 7", "at most 16 MiB"},
        CBadVcdiff{"DeltaPastTheEnd", kHeader + "\x00\x7F\x01"s, "offset 7", "truncated"},
        CBadVcdiff{"CutVarint", kHeader + "\x01\x88"s, "offset 6", "truncated"},
        CBadVcdiff{"CopyPastHere", kHeader + Window('\x01', "\x04\x00"s, 4, "", "\x14"s, "\x09"s, false),
                   "offset 5", "past where"},
        CBadVcdiff{"ShortInstructions", kHeader + Window('\x00', "", 4, "ab", "\x03"s, "", false), "offset 5",
                   "do not make"},
        CBadVcdiff{"TargetNotMadeYet", kHeader + Window('\x02', "\x04\x00"s, 4, "", "\x14"s, "\x00"s, false),
                   "offset 5", "not made yet"},
        CBadVcdiff{"Reversed", kHeader, "offset 0", "one way"}),
    [](const auto& info) { return std::string(info.param.pszName); });
} // namespace
