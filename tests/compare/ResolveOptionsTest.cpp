/*
 * Checks how ResolveOptions turns the entered option values, the two file sizes and the previously
 * resolved settings into a result with a success flag, a message and new settings. Three tables
 * drive the refused inputs, the accepted start values and the interruption limits. The single
 * tests look at what is carried over from the previous settings, which is why they fill those with
 * recognisable numbers first. ReadDigits, which strips the spaces from a typed number, is tested
 * on its own at the end.
 */
#include "compare/ResolveOptions.h"

#include "support/OptionValues.h"

#include <gtest/gtest.h>

namespace
{
// Used as the size of both files in most tests: 99 is the last start accepted, 100 the first
// refused.
constexpr std::uint64_t kSize = 100;

struct CFailureCase
{
    COptionValues values;
    std::string strMessage;
};

class CValidationFailureTest : public ::testing::TestWithParam<CFailureCase>
{
};

// Several cases have more than one bad field. The first file's start is reported before the
// second's, so two empty shifts give the message for the first file alone.
TEST_P(CValidationFailureTest, ReportsTheFirstProblemOnly)
{
    const CResolution r = ResolveOptions(GetParam().values, kSize, kSize, CResolvedSettings());
    EXPECT_FALSE(r.bOk);
    EXPECT_EQ(r.strMessage, GetParam().strMessage);
}

// Modes 0 and 1 are worded as a shift and read as decimal, mode 2 as an address and read as
// hexadecimal, so "64" is 100 and already too big. A field with just a space counts as empty, and
// "1 00" is 100. The two huge values exceed the signed 64-bit range and must still be reported as
// too big, not wrap to a small start.
INSTANTIATE_TEST_SUITE_P(
    Messages, CValidationFailureTest,
    ::testing::Values(
        CFailureCase{AdditionalValues(0, "", 0, ""), "Set shift for first file comparison"},
        CFailureCase{AdditionalValues(1, " ", 2, ""), "Set shift for first file comparison"},
        CFailureCase{AdditionalValues(2, "", 0, ""), "Set address for first file comparison"},
        CFailureCase{AdditionalValues(0, "1", 1, ""), "Set shift for second file comparison"},
        CFailureCase{AdditionalValues(0, "1", 2, ""), "Set address for second file comparison"},
        CFailureCase{AdditionalValues(0, "100", 0, ""), "Shift for first file comparison is too big"},
        CFailureCase{AdditionalValues(1, "100", 0, "0"), "Shift for first file comparison is too big"},
        CFailureCase{AdditionalValues(2, "64", 0, "0"), "Address for first file comparison is too big"},
        CFailureCase{AdditionalValues(0, "0", 0, "1 00"), "Shift for second file comparison is too big"},
        CFailureCase{AdditionalValues(0, "0", 2, "FFFFFFFFFFFFFFFF"),
                     "Address for second file comparison is too big"},
        CFailureCase{AdditionalValues(0, "9 999 999 999 999 999 999", 0, "0"),
                     "Shift for first file comparison is too big"},
        CFailureCase{AdditionalValues(0, "0", 0, "0", 0, ""), "Set a number of bytes for comparison"}));

struct CStartCase
{
    int nMode;
    std::string strText;
    std::uint64_t nValue;
};

class CStartValueTest : public ::testing::TestWithParam<CStartCase>
{
};

// The same text and mode go into both files' fields, so one case covers both sides. The size of
// 5000 makes 4999, also written as hexadecimal 1387, the last start that passes.
TEST_P(CStartValueTest, ReadsTheFieldInTheRadixOfItsMode)
{
    const CStartCase& c = GetParam();
    const CResolution r = ResolveOptions(AdditionalValues(c.nMode, c.strText, c.nMode, c.strText), 5000, 5000,
                                         CResolvedSettings());
    ASSERT_TRUE(r.bOk) << r.strMessage;
    EXPECT_EQ(r.settings.m_nFirstStart, c.nValue);
    EXPECT_EQ(r.settings.m_nSecondStart, c.nValue);
    EXPECT_EQ(r.settings.m_nFirstStartMode, c.nMode);
    EXPECT_EQ(r.settings.m_nSecondStartMode, c.nMode);
}

INSTANTIATE_TEST_SUITE_P(Values, CStartValueTest,
                         ::testing::Values(CStartCase{2, "1F", 31}, CStartCase{0, "1 000", 1000},
                                           CStartCase{1, "4 999", 4999}, CStartCase{2, "1387", 0x1387},
                                           CStartCase{0, "0", 0}, CStartCase{1, "0", 0},
                                           CStartCase{2, "0", 0}));

TEST(ResolveOptionsTest, StartOneBelowTheSizePasses)
{
    for (int mode : {0, 1})
        EXPECT_TRUE(ResolveOptions(AdditionalValues(mode, "99", mode, "99"), kSize, kSize, {}).bOk);
    // Hexadecimal 63 is 99, the same limit as in the decimal modes.
    EXPECT_TRUE(ResolveOptions(AdditionalValues(2, "63", 2, "63"), kSize, kSize, {}).bOk);
    // Each file is tested against its own size.
    EXPECT_FALSE(ResolveOptions(AdditionalValues(0, "99", 0, "99"), kSize, 99, {}).bOk);
}

TEST(ResolveOptionsTest, ByteCount)
{
    // The count of 1234 is larger than either file and still passes: unlike the starts, it is not
    // checked against the sizes here. A count of 0 passes as well.
    const CResolution given = ResolveOptions(AdditionalValues(0, "0", 0, "0", 0, "1 234"), kSize, kSize, {});
    ASSERT_TRUE(given.bOk);
    EXPECT_EQ(given.settings.m_nCountMode, 0);
    EXPECT_EQ(given.settings.m_nByteCount, 1234u);
    const CResolution zero = ResolveOptions(AdditionalValues(0, "0", 0, "0", 0, "0"), kSize, kSize, {});
    ASSERT_TRUE(zero.bOk);
    EXPECT_EQ(zero.settings.m_nByteCount, 0u);
    CResolvedSettings previous;
    // Count mode 1 does not read the count field, so its empty text is no error and the earlier 77
    // stays in the settings.
    previous.m_nByteCount = 77;
    const CResolution tillEnd =
        ResolveOptions(AdditionalValues(0, "0", 0, "0", 1, ""), kSize, kSize, previous);
    ASSERT_TRUE(tillEnd.bOk);
    EXPECT_EQ(tillEnd.settings.m_nCountMode, 1);
    EXPECT_EQ(tillEnd.settings.m_nByteCount, 77u);
}

TEST(ResolveOptionsTest, AdditionalOffIgnoresThePageAndKeepsEarlierValues)
{
    CResolvedSettings previous;
    previous.m_nFirstStart = 5;
    previous.m_nSecondStartMode = 2;
    previous.m_nByteCount = 9;
    // With the additional page on, these empty fields would be refused, as the first failure case
    // shows. With it off, neither they nor the file sizes of 0 matter.
    COptionValues values = AdditionalValues(0, "", 0, "", 0, "");
    values.bAdditional = false;
    const CResolution r = ResolveOptions(values, 0, 0, previous);
    ASSERT_TRUE(r.bOk);
    EXPECT_FALSE(r.settings.m_bAdditional);
    EXPECT_EQ(r.settings.m_nFirstStart, 5u);
    EXPECT_EQ(r.settings.m_nSecondStartMode, 2);
    EXPECT_EQ(r.settings.m_nByteCount, 9u);
}

// The settings come back filled in even on failure. The first start, 0xFF = 255, is stored before
// it is found to be beyond 100, while the second start and the count, which come after it, keep
// their previous values.
TEST(ResolveOptionsTest, FailureKeepsWhatWasWrittenBeforeTheFailingCheck)
{
    CResolvedSettings previous;
    previous.m_nSecondStart = 3;
    previous.m_nSecondStartMode = 1;
    previous.m_nCountMode = 1;
    const CResolution r = ResolveOptions(AdditionalValues(2, "FF", 0, "1", 0, "5"), kSize, kSize, previous);
    EXPECT_FALSE(r.bOk);
    EXPECT_EQ(r.settings.m_nFirstStart, 0xFFu);
    EXPECT_EQ(r.settings.m_nFirstStartMode, 2);
    EXPECT_TRUE(r.settings.m_bAdditional);
    EXPECT_EQ(r.settings.m_nSecondStart, 3u);
    EXPECT_EQ(r.settings.m_nSecondStartMode, 1);
    EXPECT_EQ(r.settings.m_nCountMode, 1);
}

struct CLimitCase
{
    int nMode;
    int nSelection;
    std::string strField;
    // The expected m_nMaxDiscrepancies. 42 stands for the previous value left untouched.
    std::uint64_t nLimit;
    // Whether the result should ask for the count field to be reset because its content was not
    // usable.
    bool bReset;
};

class CInterruptionLimitTest : public ::testing::TestWithParam<CLimitCase>
{
};

TEST_P(CInterruptionLimitTest, ResolvesTheLimitAndCorrectsTheField)
{
    const CLimitCase& c = GetParam();
    COptionValues values;
    values.nModeSelection = c.nMode;
    values.nInterruptionSelection = c.nSelection;
    values.strInterruptionCount = c.strField;
    CResolvedSettings previous;
    previous.m_nMaxDiscrepancies = 42;
    // Sizes of 0 do no harm because the additional page is not what is being resolved here.
    const CResolution r = ResolveOptions(values, 0, 0, previous);
    ASSERT_TRUE(r.bOk);
    EXPECT_EQ(r.settings.m_nCompareMode, c.nMode);
    EXPECT_EQ(r.settings.m_nMaxDiscrepancies, c.nLimit);
    EXPECT_EQ(r.bResetCountField, c.bReset);
}

// Selection 0 stops at the first discrepancy and selection 1 at 1000000. Selection 2 reads the
// field: 1 to 1000000 is taken as typed, while an empty field, 0 or 1000001 gives 1000000 and asks
// for the reset.
INSTANTIATE_TEST_SUITE_P(
    Limits, CInterruptionLimitTest,
    ::testing::Values(CLimitCase{0, 0, "", 1, false}, CLimitCase{2, 1, "", 1000000, false},
                      CLimitCase{3, 2, "", 1000000, true}, CLimitCase{0, 2, "0", 1000000, true},
                      CLimitCase{0, 2, "1 000 001", 1000000, true},
                      CLimitCase{0, 2, "1 000 000", 1000000, false}, CLimitCase{0, 2, "1", 1, false},
                      CLimitCase{0, 2, "2 5", 25, false},
                      // The counting mode neither reads nor applies the interruption setting.
                      CLimitCase{1, 2, "0", 42, false}, CLimitCase{1, 0, "", 42, false}));

TEST(ReadDigitsTest, RemovesEveryGroupSpace)
{
    EXPECT_EQ(ReadDigits("1 000 000"), "1000000");
    EXPECT_EQ(ReadDigits("  "), "");
    // Only the spaces go; letters pass through, so hexadecimal text survives and this is no check
    // that the text is a number.
    EXPECT_EQ(ReadDigits("A B"), "AB");
}
} // namespace
