#include "compare/CRowRanges.h"
#include "document/CComparisonState.h"
#include "platform/LocalTime.h"
#include "reports/CPrintLayout.h"
#include "support/CScriptedHost.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Worked out by hand: body = (200, 350, 10 W - 200, 10 H - 250), lines = (bottom - top) / lh rounded
// down, pages = records / lines rounded up.
struct CLayoutCase
{
    const char* pszName;
    // Paper size in millimetres, turned into tenths by the factor 10 of the formulas: a width of
    // 190 gives the right edge 1900 - 200 = 1700.
    int nWidthMm, nHeightMm, nLineHeight;
    std::uint64_t nRecords;
    int nRight, nBottom, nLinesPerPage, nPageCount;
};

// Traced once: a height of 303 gives the bottom 3030 - 250 = 2780, a body of 2780 - 350 = 2430 and
// 60 lines of 40, so 61 records need a second page. The last row's negative body still counts one
// line, so its 5 records take 5 pages.
const CLayoutCase kLayoutCases[] = {
    {"A4 less 10 mm margins", 190, 277, 40, 100, 1700, 2520, 54, 2}, // 2170 / 40 = 54.25
    {"A4 a smaller font", 190, 277, 36, 120, 1700, 2520, 60, 2},     // 2170 / 36 = 60.3
    {"Letter less 10 mm", 195, 259, 40, 1000, 1750, 2340, 49, 21},   // 1990 / 40 = 49.75; 20.4 pages
    {"60 lines, 100 records", 190, 300, 40, 100, 1700, 2750, 60, 2}, // 2400 / 40 exactly
    {"60 lines, 120 records", 190, 300, 40, 120, 1700, 2750, 60, 2}, // not 3
    {"60 lines, 121 records", 190, 300, 40, 121, 1700, 2750, 60, 3},
    {"60 lines, one record", 190, 300, 40, 1, 1700, 2750, 60, 1},
    {"a line short of 61", 190, 303, 40, 61, 1700, 2780, 60, 2}, // 2430 / 40 = 60.75
    {"a million records", 190, 277, 40, 1000000, 1700, 2520, 54, 18519},
    {"A8 landscape: no room", 74, 52, 40, 5, 540, 270, 1, 5}, // body height -80: one line a page
};

// Empty because the cases need no setup; it gives TEST_P its parameter type.
class PrintLayoutNumbers : public ::testing::TestWithParam<CLayoutCase>
{
};

TEST_P(PrintLayoutNumbers, FollowTheFormulas)
{
    const CLayoutCase& c = GetParam();
    const CPrintLayout layout(c.nWidthMm, c.nHeightMm, c.nLineHeight, c.nRecords);
    EXPECT_EQ(layout.Body().nLeft, 200);
    EXPECT_EQ(layout.Body().nTop, 350);
    EXPECT_EQ(layout.Body().nRight, c.nRight);
    EXPECT_EQ(layout.Body().nBottom, c.nBottom);
    EXPECT_EQ(layout.LineHeight(), c.nLineHeight);
    EXPECT_EQ(layout.LinesPerPage(), c.nLinesPerPage);
    EXPECT_EQ(layout.PageCount(), c.nPageCount);
}

INSTANTIATE_TEST_SUITE_P(Papers, PrintLayoutNumbers, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info)
                         {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so "60
                             // lines, one record" becomes 60_lines__one_record. Descriptions that
                             // differ in punctuation alone would collide. The cast is needed
                             // because std::isalnum is undefined for negative char values.
                             for (const char* p = info.param.pszName; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// A state whose store holds count records at addresses 0x10, 0x11, ... (the second file's 0x100, ...):
// first byte 'A', second byte the record's number; displayed as look says.
class CPrintedState
{
public:
    // The defaults give one address column, decimal codes and no OEM decoding.
    explicit CPrintedState(int count, bool bTwoAddresses = false, int radix = 10, bool bOem = false)
    {
        m_state.Slot(kFirstSide).m_strPath = "/first/one.bin";
        m_state.Slot(kSecondSide).m_strPath = "/second/two.bin";
        m_state.m_settings.m_bAdditional = bTwoAddresses;
        m_state.m_nRadix = radix;
        m_state.m_bOemDecode = bOem;
        for (int i = 0; i < count; ++i)
        {
            CDiscrepancy record;
            record.m_nFirstAddress = 0x10 + static_cast<std::uint64_t>(i);
            record.m_nSecondAddress = 0x100 + static_cast<std::uint64_t>(i);
            record.m_nFirstByte = 'A';
            // Wraps after 255, so record 256 would hold 0 again; the tests here use 100 records at
            // most.
            record.m_nSecondByte = static_cast<std::uint8_t>(i);
            m_state.m_arrDiscrepancies.Append({record}, m_state.m_arrDiscrepancies.size(), {});
        }
    }

    CComparisonState& operator*() { return m_state; }

private:
    // Must stay ahead of m_state, which is constructed from it.
    CScriptedHost m_host;
    CComparisonState m_state{m_host};
};

// 60 lines a page of 40, body from 350 down to 2750, right edge 1700.
const CPrintLayout kSixtyLines(190, 300, 40, 100);
// A fixed time keeps the footer repeatable. Its text is compared with FormatLocalTime of the same
// value, so the local time zone does not matter.
constexpr std::time_t kNoon = 1700000000;

TEST(PrintLayoutPage, HeaderAndFooterStandInTheMargins)
{
    CPrintedState state(100);
    const CPrintedPage page = kSixtyLines.Page(2, *state, kNoon);
    // Guards the fixed indices below: the first three texts and the last two.
    ASSERT_GE(page.texts.size(), 4u);
    // Header, top down: first path, second path, rule, headings; the body starts at 350.
    EXPECT_EQ(page.texts[0].strText, "Address             Code #1   Char. #1  Code #2   Char. #2");
    // The texts are stored from the headings upwards, not in reading order: headings at 270,
    // second path at 150, first path at 110. The rule stands between headings and paths at 230.
    EXPECT_EQ(page.texts[0].nY, 350 - 2 * 40);
    EXPECT_EQ(page.texts[1].strText, "File #2 - /second/two.bin");
    EXPECT_EQ(page.texts[1].nY, 350 - 5 * 40);
    EXPECT_EQ(page.texts[2].strText, "File #1 - /first/one.bin");
    EXPECT_EQ(page.texts[2].nY, 350 - 6 * 40);
    // A right-aligned text carries its right edge in nX, the others their left edge.
    for (const CPrintText& text : page.texts)
        EXPECT_EQ(text.nX, text.bAlignRight ? 1700 : 200) << text.strText;

    // Footer: the rule a line below the body, date, time and page number a line further down.
    const CPrintText& date = page.texts[page.texts.size() - 2];
    const CPrintText& number = page.texts.back();
    EXPECT_EQ(date.strText, FormatLocalTime(kNoon));
    EXPECT_EQ(date.nY, 2750 + 2 * 40);
    EXPECT_FALSE(date.bAlignRight);
    EXPECT_EQ(number.strText, "Page 2 of 2");
    EXPECT_EQ(number.nY, 2750 + 2 * 40);
    EXPECT_TRUE(number.bAlignRight);

    ASSERT_EQ(page.rules.size(), 2u);
    EXPECT_EQ(page.rules[0].nY, 350 - 3 * 40);
    EXPECT_EQ(page.rules[1].nY, 2750 + 40);
    for (const CPrintRule& rule : page.rules)
    {
        EXPECT_EQ(rule.nLeft, 200);
        EXPECT_EQ(rule.nRight, 1700);
    }
}

// Every page of an interrupted run's results says so under the paths, above the rule; a completed run's
// pages have nothing there.
TEST(PrintLayoutPage, EveryPageOfAnInterruptedRunSaysSo)
{
    CPrintedState state(100);
    (*state).m_runEnd = CRunEnd{ERunEnding::Interrupted, 0x74, 0x164, 1000, std::nullopt};
    for (const int nPage : {1, 2})
    {
        const CPrintedPage page = kSixtyLines.Page(nPage, *state, kNoon);
        const auto note = std::find_if(page.texts.begin(), page.texts.end(),
                                       [](const CPrintText& text) { return text.nY == 350 - 4 * 40; });
        ASSERT_NE(note, page.texts.end()) << nPage;
        EXPECT_EQ(note->strText, "The comparison was interrupted: nothing was compared from 0000000000000074 "
                                 "of the first file and 0000000000000164 of the second file on.");
    }
    (*state).m_runEnd = CRunEnd();
    for (const CPrintText& text : kSixtyLines.Page(1, *state, kNoon).texts)
        EXPECT_NE(text.nY, 350 - 4 * 40) << text.strText;
}

// The discrepancy lines of a page: their texts, top down from the body's top one line apart.
std::vector<std::string> Lines(const CPrintedPage& page, int top = 350, int lineHeight = 40)
{
    std::vector<std::string> lines;
    for (const CPrintText& text : page.texts)
    {
        // Picks the body by height alone: the header lies above top and the footer below 2750.
        // That lower limit belongs to kSixtyLines, so a layout with another bottom needs more than
        // other arguments.
        if (text.nY >= top && text.nY < 2750)
        {
            // The sixtieth line must stand at 350 + 59 * 40 = 2710, the last place before the body
            // ends.
            EXPECT_EQ(text.nY, top + lineHeight * static_cast<int>(lines.size()));
            lines.push_back(text.strText);
        }
    }
    return lines;
}

TEST(PrintLayoutPage, EachPageHoldsOnlyItsOwnRecords)
{
    CPrintedState state(100);
    const std::vector<std::string> first = Lines(kSixtyLines.Page(1, *state, kNoon));
    const std::vector<std::string> second = Lines(kSixtyLines.Page(2, *state, kNoon));
    ASSERT_EQ(first.size(), 60u);
    ASSERT_EQ(second.size(), 40u);
    // Page 1 ends with record 59 at 0x10 + 59 = 0x4B and page 2 begins with record 60 at 0x4C; 59
    // is the character ';' and 60 is '<'. A zero byte leaves its character column blank.
    EXPECT_EQ(first.front(), "0000000000000010:   065       A         000                 ");
    EXPECT_EQ(first.back(), "000000000000004B:   065       A         059       ;         ");
    EXPECT_EQ(second.front(), "000000000000004C:   065       A         060       <         ");
    EXPECT_EQ(second.back(), "0000000000000073:   065       A         099       c         ");
    // A store that shrank after the count was taken prints what it holds now.
    CRowRanges beyond;
    // Removes records 59 to 99 while the layout still counts 100. Page 2 would start at record 60,
    // past the end.
    beyond.Add(59, (*state).m_arrDiscrepancies.size() - 59);
    (*state).m_arrDiscrepancies.Remove(beyond);
    EXPECT_TRUE(Lines(kSixtyLines.Page(2, *state, kNoon)).empty());
}

TEST(PrintLayoutPage, CellsFollowTheLookAtTheTimeOfThePage)
{
    struct
    {
        bool bTwoAddresses;
        int nRadix;
        bool bOem;
        const char* pszHeadings;
        const char* pszSecondLine;
    } cases[] = {
        {false, 16, false, "Address             Code #1   Char. #1  Code #2   Char. #2",
         "0000000000000011:   41        A         01        \x01         "},
        {true, 2, false, "Address #1          Code #1   Char. #1  Address #2          Code #2   Char. #2",
         "0000000000000011:   01000001  A         0000000000000101:   00000001  \x01         "},
        {false, 8, true, "Address             Code #1   Char. #1  Code #2   Char. #2",
         "0000000000000011:   101       A         001       \x01         "},
    };
    for (const auto& c : cases)
    {
        // A fresh state for each look but one layout throughout, so a look remembered by the
        // layout would show as a wrong cell. The line checked is record 1, at 0x11 and 0x101.
        CPrintedState state(2, c.bTwoAddresses, c.nRadix, c.bOem);
        const CPrintedPage page = kSixtyLines.Page(1, *state, kNoon);
        EXPECT_EQ(page.texts[0].strText, c.pszHeadings);
        // at throws when the page has too few lines, where operator[] would read past the end.
        EXPECT_EQ(Lines(page).at(1), c.pszSecondLine);
    }
    // The OEM switch decodes by IBM437 (C with cedilla), otherwise Windows-1252 (euro sign); UTF-8 either
    // way, and the padding counts the character once.
    CPrintedState high(1, false, 16, true);
    // The record is copied, changed and put back as the sole one after a reset.
    CDiscrepancy record = (*high).m_arrDiscrepancies[0];
    record.m_nSecondByte = 0x80;
    (*high).m_arrDiscrepancies.Reset();
    (*high).m_arrDiscrepancies.Append({record}, 0, {});
    EXPECT_EQ(Lines(kSixtyLines.Page(1, *high, kNoon)).at(0),
              "0000000000000010:   41        A         80        \xC3\x87         ");
    (*high).m_bOemDecode = false;
    // The same record printed again with just the switch turned: 0x80 goes from two UTF-8 bytes to
    // three, and nine blanks follow in both.
    EXPECT_EQ(Lines(kSixtyLines.Page(1, *high, kNoon)).at(0),
              "0000000000000010:   41        A         80        \xE2\x82\xAC         ");
}
} // namespace
