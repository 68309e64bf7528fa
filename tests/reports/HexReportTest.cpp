#include "document/CComparisonState.h"
#include "document/CHexLayout.h"
#include "platform/FileCalls.h"
#include "reports/CRecordLook.h"
#include "reports/SaveHexReport.h"
#include "support/CScriptedHost.h"
#include "support/CTempDir.h"
#include "support/OptionValues.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <set>
#include <sstream>

namespace
{
// One random pair and its options. The first start, byte count and limit may be empty but not
// null, because Values dereferences them to decide which options to set.
struct CHexCase
{
    const char* name;
    std::size_t nFirstSize, nSecondSize;
    const char* pszFirstStart; // empty: the additional options are off
    const char* pszSecondStart;
    const char* pszByteCount; // empty: to the end
    const char* pszLimit;     // empty: the maximum
    std::uint64_t nContext;
    unsigned nSeed;
};

class HexReportTest : public ::testing::TestWithParam<CHexCase>
{
protected:
    // size random bytes; with a base, the base with about one byte in 40 changed and its size set.
    static std::vector<std::uint8_t> Random(std::size_t size, std::mt19937& random,
                                            const std::vector<std::uint8_t>* base = nullptr)
    {
        std::vector<std::uint8_t> bytes(size);
        // The base's byte is kept when the draw is not a multiple of 40; a position past the
        // base's end gets a random byte without that first draw. A changed byte can by chance
        // equal the old one, so no exact number of differences may be relied on.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = base && i < base->size() && random() % 40 != 0 ? (*base)[i]
                                                                      : static_cast<std::uint8_t>(random());
        return bytes;
    }

    COptionValues Values(const CHexCase& c) const
    {
        COptionValues values;
        // The second start and the byte count matter inside this branch alone: a case with an
        // empty first start ignores them.
        if (*c.pszFirstStart)
            values =
                AdditionalValues(EStart::Forward, c.pszFirstStart, EStart::Forward, c.pszSecondStart,
                                 *c.pszByteCount ? EByteCount::Given : EByteCount::ToEnd, c.pszByteCount);
        if (*c.pszLimit)
        {
            values.eInterruption = EInterruption::GivenNumber;
            values.strInterruptionCount = c.pszLimit;
        }
        return values;
    }

    CTempDir m_dir;
    // Declared ahead of m_state because members are built in this order and m_state is constructed
    // from the host.
    CScriptedHost m_host;
    CComparisonState m_state{m_host, m_host};
};

// Reads a cell's two digits, so "1A" gives 26; std::stoul throws if it finds no hex digit, which
// fails the test.
unsigned Hex(const std::string& text)
{
    return static_cast<unsigned>(std::stoul(text, nullptr, 16));
}

// The cells of one report line of side, whose first address is start, against the files.
void ExpectCells(const std::string& text, std::int64_t start, ESide side,
                 const std::vector<std::uint8_t>* files[2], const CHistogramLayout& range)
{
    // A negative start means the line begins before this file, so the address columns, 2 to 17,
    // are not checked. Cells further right may still hold bytes: from start -4, the fifth cell is
    // address 0.
    if (start >= 0)
    {
        EXPECT_EQ(static_cast<std::int64_t>(std::stoull(text.substr(2, 16), nullptr, 16)), start) << text;
    }
    const std::vector<std::uint8_t>& file = *files[side == kSecondSide ? 1 : 0];
    const std::vector<std::uint8_t>& other = *files[side == kSecondSide ? 0 : 1];
    // Distance between partners. With starts 16 and 48 it is 32: address 20 of the first file
    // pairs with 52 of the second, and 52 - 32 leads back.
    const std::int64_t delta =
        static_cast<std::int64_t>(range.nSecondStart) - static_cast<std::int64_t>(range.nFirstStart);
    const auto own = static_cast<std::int64_t>(side == kFirstSide ? range.nFirstStart : range.nSecondStart);
    for (std::size_t i = 0; i < 16; ++i)
    {
        const std::int64_t address = start + static_cast<std::int64_t>(i);
        // A cell is a mark column and two digits, the first beginning at column 19; cell 2 takes
        // columns 25 to 27. A line may end before its sixteenth cell, so a missing one becomes an
        // empty string instead of making substr throw.
        const std::string cell = text.size() >= 19 + 3 * i + 3 ? text.substr(19 + 3 * i, 3) : std::string();
        const bool bInFile = address >= 0 && address < static_cast<std::int64_t>(file.size());
        // Fatal, because the code below takes digits from the cell. It leaves this helper alone;
        // the caller goes on to its next line.
        ASSERT_EQ(bInFile, cell.size() == 3 && cell[1] != ' ') << text;
        if (!bInFile)
            continue;
        EXPECT_EQ(Hex(cell.substr(1)), file[static_cast<std::size_t>(address)]) << text;
        const bool bCompared = address >= own && address < own + static_cast<std::int64_t>(range.nTotal);
        const std::int64_t partner = side == kFirstSide ? address + delta : address - delta;
        // bCompared is tested first so that a partner outside the compared range is not used as an
        // index.
        const bool bDiffers =
            bCompared && file[static_cast<std::size_t>(address)] != other[static_cast<std::size_t>(partner)];
        EXPECT_EQ(cell[0] == '*', bDiffers) << text;
    }
}

// The report read back: every byte it shows is the file's byte at its address, marked exactly where it
// lies in the compared range and differs from its partner; its lines are those holding a record with
// the context around them, in order, with "--" exactly between groups that do not touch.
TEST_P(HexReportTest, ReadsBackAsTheFilesBytes)
{
    const CHexCase& c = GetParam();
    std::mt19937 random(c.nSeed);
    const std::vector<std::uint8_t> first = Random(c.nFirstSize, random);
    const std::vector<std::uint8_t> second = Random(c.nSecondSize, random, &first);
    const std::vector<std::uint8_t>* files[2] = {&first, &second};
    ASSERT_TRUE(m_state.OpenFile(kFirstSide, m_dir.Write("a.bin", first)));
    ASSERT_TRUE(m_state.OpenFile(kSecondSide, m_dir.Write("b.bin", second)));
    m_host.answers.push_back(EAnswer::Yes); // files of different sizes
    m_state.Compare(Values(c));
    ASSERT_FALSE(m_state.m_arrDiscrepancies.empty());
    const std::string path = m_dir.Path("report.txt");
    const CWriteResult result = SaveHexReport(m_state, c.nContext, path);
    ASSERT_EQ(result.eOutcome, EWriteOutcome::Completed) << result.strError;

    const CHistogramLayout range = m_state.m_arrDiscrepancies.Histogram().Layout();
    const CHexLayout layout(range, c.nFirstSize, c.nSecondSize, 16);
    std::set<std::uint64_t> expected;
    for (const CDiscrepancy& record : m_state.m_arrDiscrepancies)
    {
        const std::uint64_t line = layout.LineOf(kFirstSide, record.m_nFirstAddress);
        for (std::uint64_t l = line - std::min(line, c.nContext);
             l <= line + c.nContext && l < layout.LineCount(); ++l)
            expected.insert(l);
    }
    std::ifstream in(path);
    std::string text;
    std::vector<std::uint64_t> lines;
    bool bSeparated = false;
    // A run that stopped at its limit ends the report with the line that says so.
    const std::string note = LookOf(m_state).strEndNote;
    while (std::getline(in, text))
    {
        if (!note.empty() && text == note)
        {
            EXPECT_FALSE(std::getline(in, text)) << "after the note: " << text;
            break;
        }
        if (text == "--")
        {
            ASSERT_FALSE(lines.empty());
            bSeparated = true;
            continue;
        }
        // A line of each file; a side whose line begins before its file has no address (nor bytes).
        std::string texts[2] = {text, std::string()};
        ASSERT_TRUE(std::getline(in, texts[1]));
        ASSERT_EQ(texts[0].substr(0, 1), "1");
        ASSERT_EQ(texts[1].substr(0, 1), "2");
        const int addressed = texts[0].size() >= 18 && texts[0][2] != ' ' ? 0 : 1;
        const ESide side = addressed == 0 ? kFirstSide : kSecondSide;
        const std::uint64_t line =
            layout.LineOf(side, std::stoull(texts[addressed].substr(2, 16), nullptr, 16));
        if (!lines.empty())
        {
            EXPECT_EQ(bSeparated, line > lines.back() + 1) << text;
        }
        lines.push_back(line);
        bSeparated = false;
        for (const ESide s : {kFirstSide, kSecondSide})
            ExpectCells(texts[s == kFirstSide ? 0 : 1], layout.LineAddress(line, s), s, files, range);
    }
    EXPECT_EQ(std::set<std::uint64_t>(lines.begin(), lines.end()), expected);
    EXPECT_EQ(lines.size(), expected.size());
}

// Columns follow CHexCase: StartOffsets has files of 5000 and 4000 bytes, starts 37 and 5, no byte
// count and no limit, one line of context and seed 4. The names become test names, so they are
// written without blanks.
INSTANTIATE_TEST_SUITE_P(
    RandomPairs, HexReportTest,
    ::testing::Values(CHexCase{"SameSizes", 4000, 4000, "", "", "", "", 0, 1},
                      CHexCase{"ContextJoinsGroups", 4000, 4000, "", "", "", "", 2, 2},
                      CHexCase{"SecondShorter", 3001, 2000, "", "", "", "", 1, 3},
                      CHexCase{"StartOffsets", 5000, 4000, "37", "5", "", "", 1, 4},
                      CHexCase{"SecondStartsLater", 3000, 5000, "0", "1000", "1500", "", 3, 5},
                      CHexCase{"LimitAndByteCount", 6000, 6000, "100", "100", "2000", "25", 4, 6}),
    [](const ::testing::TestParamInfo<CHexCase>& info) { return std::string(info.param.name); });

// After an aligned comparison the lines follow its gap: the inserted bytes stand on a line of their own
// facing no bytes of the first file, and the lines after it pair equal bytes, none marked.
TEST(HexReport, AnAlignedComparisonsLinesFollowItsGap)
{
    CTempDir dir;
    CScriptedHost host;
    CComparisonState state(host, host);
    // Bytes 0x40 to 0x6F, all different and none equal to the inserted 0xF0 to 0xF2, so the gap
    // has one possible place, offset 20.
    std::vector<std::uint8_t> first(48);
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<std::uint8_t>(0x40 + i);
    std::vector<std::uint8_t> second = first;
    second.insert(second.begin() + 20, {0xF0, 0xF1, 0xF2});
    ASSERT_TRUE(state.OpenFile(kFirstSide, dir.Write("a.bin", first)));
    ASSERT_TRUE(state.OpenFile(kSecondSide, dir.Write("b.bin", second)));
    COptionValues values;
    values.bAlign = true;
    state.Compare(values);
    // The three inserted bytes make one record together.
    ASSERT_EQ(state.m_arrDiscrepancies.size(), 1u);
    ASSERT_EQ(SaveHexReport(state, 1, dir.Path("r.txt")).eOutcome, EWriteOutcome::Completed);
    std::ifstream in(dir.Path("r.txt"));
    std::vector<std::string> lines;
    for (std::string text; std::getline(in, text);)
        lines.push_back(text);
    // The gap's line and one line of context on either side, two text lines each.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], "1 0000000000000014");
    EXPECT_EQ(lines[3].substr(0, 28), "2 0000000000000014  F0 F1 F2");
    EXPECT_EQ(lines[4].substr(2, 16), "0000000000000014");
    // Offset 20 is 0x14; behind the three inserted bytes the same byte sits at 0x17 in the second
    // file. From column 18 on, both lines must therefore read alike.
    EXPECT_EQ(lines[5].substr(2, 16), "0000000000000017");
    EXPECT_EQ(lines[4].substr(18), lines[5].substr(18));
    for (const std::string& text : lines)
        EXPECT_EQ(text.find('*'), std::string::npos) << text;
}

// The report is not written then: an old one stays as it was, and nothing else is left beside it.
TEST(HexReport, UnreadableFileFailsWithItsName)
{
    CTempDir dir;
    const std::string old = dir.Write("report.txt", {'o', 'l', 'd'});
    CScriptedHost host;
    CComparisonState state(host, host);
    ASSERT_TRUE(state.OpenFile(kFirstSide, dir.Write("a.bin", {1, 2, 3})));
    ASSERT_TRUE(state.OpenFile(kSecondSide, dir.Write("b.bin", {1, 9, 3})));
    state.Compare(COptionValues());
    ArmFileFaults({{EFileCall::Read, 1, EFault::Fail, EIO}});
    const CWriteResult result = SaveHexReport(state, 0, dir.Path("report.txt"));
    ArmFileFaults({});
    ASSERT_EQ(result.eOutcome, EWriteOutcome::Failed);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->strText, "Cannot read the file " + dir.Path("a.bin"));
    EXPECT_FALSE(state.m_busy.IsBusy());
    std::ifstream in(old, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("")), {}), 3);
}
} // namespace
