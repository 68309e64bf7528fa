/*
 * Checks how the text typed in the options dialog becomes numeric settings. ResolveOptions begins
 * with the previous settings and overwrites them field by field: the first file's start, then the
 * second's, then the byte count, stopping at the first problem. Parameterized tables cover the
 * messages, the radix of start values and the limit on discrepancies; the single tests show which
 * earlier values survive when a field is not read or a check fails.
 */
#include "document/ResolveOptions.h"

#include "support/OptionValues.h"

#include <gtest/gtest.h>

namespace
{
// Starts must lie below the size, so the highest valid one is 99, or 63 as a hexadecimal address.
constexpr std::uint64_t kSize = 100;

struct CFailureCase
{
    COptionValues values;
    std::string strMessage;
};

class CValidationFailureTest : public ::testing::TestWithParam<CFailureCase>
{
};

TEST_P(CValidationFailureTest, ReportsTheFirstProblemOnly)
{
    const CResolution r = ResolveOptions(GetParam().values, kSize, kSize, CResolvedSettings());
    // Must end the test on failure, because the problem is dereferenced next.
    ASSERT_TRUE(r.problem);
    EXPECT_EQ(MakeMessage(*r.problem).strText, GetParam().strMessage);
}

// Several rows have faults in both files, and the message must name the first: a shift of 100 is
// reported before the empty second field is looked at. A lone blank counts as empty. Addresses are
// hexadecimal, so "64" is 100 and just too big. The shift 9 999 999 999 999 999 999 fits an
// unsigned 64-bit number but not a signed one, where it could turn negative and pass the size
// check.
INSTANTIATE_TEST_SUITE_P(
    Messages, CValidationFailureTest,
    ::testing::Values(
        CFailureCase{AdditionalValues(EStart::Forward, "", EStart::Forward, ""),
                     "Set shift for first file comparison"},
        CFailureCase{AdditionalValues(EStart::Backward, " ", EStart::Address, ""),
                     "Set shift for first file comparison"},
        CFailureCase{AdditionalValues(EStart::Address, "", EStart::Forward, ""),
                     "Set address for first file comparison"},
        CFailureCase{AdditionalValues(EStart::Forward, "1", EStart::Backward, ""),
                     "Set shift for second file comparison"},
        CFailureCase{AdditionalValues(EStart::Forward, "1", EStart::Address, ""),
                     "Set address for second file comparison"},
        CFailureCase{AdditionalValues(EStart::Forward, "100", EStart::Forward, ""),
                     "Shift for first file comparison is too big"},
        CFailureCase{AdditionalValues(EStart::Backward, "100", EStart::Forward, "0"),
                     "Shift for first file comparison is too big"},
        CFailureCase{AdditionalValues(EStart::Address, "64", EStart::Forward, "0"),
                     "Address for first file comparison is too big"},
        CFailureCase{AdditionalValues(EStart::Forward, "0", EStart::Forward, "1 00"),
                     "Shift for second file comparison is too big"},
        CFailureCase{AdditionalValues(EStart::Forward, "0", EStart::Address, "FFFFFFFFFFFFFFFF"),
                     "Address for second file comparison is too big"},
        CFailureCase{AdditionalValues(EStart::Forward, "9 999 999 999 999 999 999", EStart::Forward, "0"),
                     "Shift for first file comparison is too big"},
        CFailureCase{AdditionalValues(EStart::Forward, "0", EStart::Forward, "0", EByteCount::Given, ""),
                     "Set a number of bytes for comparison"}));

struct CStartCase
{
    EStart nMode;
    std::string strText;
    std::uint64_t nValue;
};

class CStartValueTest : public ::testing::TestWithParam<CStartCase>
{
};

TEST_P(CStartValueTest, ReadsTheFieldInTheRadixOfItsMode)
{
    const CStartCase& c = GetParam();
    // Both files get the same mode and text, so one row tests both paths.
    const CResolution r = ResolveOptions(AdditionalValues(c.nMode, c.strText, c.nMode, c.strText), 5000, 5000,
                                         CResolvedSettings());
    ASSERT_FALSE(r.problem);
    EXPECT_EQ(r.settings.m_nFirstStart, c.nValue);
    EXPECT_EQ(r.settings.m_nSecondStart, c.nValue);
    EXPECT_EQ(r.settings.m_nFirstStartMode, c.nMode);
    EXPECT_EQ(r.settings.m_nSecondStartMode, c.nMode);
}

// Addresses are read as hexadecimal and shifts as decimal: "1387" is 4999, the last valid start in
// 5000 bytes. A backward shift is stored as typed, not converted to an offset from the beginning.
INSTANTIATE_TEST_SUITE_P(
    Values, CStartValueTest,
    ::testing::Values(CStartCase{EStart::Address, "1F", 31}, CStartCase{EStart::Forward, "1 000", 1000},
                      CStartCase{EStart::Backward, "4 999", 4999},
                      CStartCase{EStart::Address, "1387", 0x1387}, CStartCase{EStart::Forward, "0", 0},
                      CStartCase{EStart::Backward, "0", 0}, CStartCase{EStart::Address, "0", 0}));

TEST(ResolveOptionsTest, StartOneBelowTheSizePasses)
{
    for (EStart mode : {EStart::Forward, EStart::Backward})
        EXPECT_FALSE(ResolveOptions(AdditionalValues(mode, "99", mode, "99"), kSize, kSize, {}).problem);
    EXPECT_FALSE(
        ResolveOptions(AdditionalValues(EStart::Address, "63", EStart::Address, "63"), kSize, kSize, {})
            .problem);
    // Each file is tested against its own size.
    EXPECT_TRUE(ResolveOptions(AdditionalValues(EStart::Forward, "99", EStart::Forward, "99"), kSize, 99, {})
                    .problem);
}

TEST(ResolveOptionsTest, ByteCount)
{
    // 1234 bytes are accepted although both files have 100, so the count is not checked against
    // the sizes here.
    const CResolution given = ResolveOptions(
        AdditionalValues(EStart::Forward, "0", EStart::Forward, "0", EByteCount::Given, "1 234"), kSize,
        kSize, {});
    ASSERT_FALSE(given.problem);
    EXPECT_EQ(given.settings.m_nCountMode, EByteCount::Given);
    EXPECT_EQ(given.settings.m_nByteCount, 1234u);
    // A typed 0 is a valid count, unlike an empty field, which is a problem.
    const CResolution zero =
        ResolveOptions(AdditionalValues(EStart::Forward, "0", EStart::Forward, "0", EByteCount::Given, "0"),
                       kSize, kSize, {});
    ASSERT_FALSE(zero.problem);
    EXPECT_EQ(zero.settings.m_nByteCount, 0u);
    CResolvedSettings previous;
    previous.m_nByteCount = 77;
    const CResolution tillEnd =
        ResolveOptions(AdditionalValues(EStart::Forward, "0", EStart::Forward, "0", EByteCount::ToEnd, ""),
                       kSize, kSize, previous);
    ASSERT_FALSE(tillEnd.problem);
    EXPECT_EQ(tillEnd.settings.m_nCountMode, EByteCount::ToEnd);
    // The count field is not read in this mode, so the earlier 77 stays.
    EXPECT_EQ(tillEnd.settings.m_nByteCount, 77u);
}

TEST(ResolveOptionsTest, AdditionalOffIgnoresThePageAndKeepsEarlierValues)
{
    CResolvedSettings previous;
    previous.m_nFirstStart = 5;
    previous.m_nSecondStartMode = EStart::Address;
    previous.m_nByteCount = 9;
    // Each of these empty fields would be a problem if the page were in use, as would any start in
    // a file of size 0.
    COptionValues values = AdditionalValues(EStart::Forward, "", EStart::Forward, "", EByteCount::Given, "");
    values.bAdditional = false;
    const CResolution r = ResolveOptions(values, 0, 0, previous);
    ASSERT_FALSE(r.problem);
    EXPECT_FALSE(r.settings.m_bAdditional);
    EXPECT_EQ(r.settings.m_nFirstStart, 5u);
    EXPECT_EQ(r.settings.m_nSecondStartMode, EStart::Address);
    EXPECT_EQ(r.settings.m_nByteCount, 9u);
}

TEST(ResolveOptionsTest, FailureKeepsWhatWasWrittenBeforeTheFailingCheck)
{
    CResolvedSettings previous;
    previous.m_nSecondStart = 3;
    previous.m_nSecondStartMode = EStart::Backward;
    previous.m_nCountMode = EByteCount::ToEnd;
    // FF is 255, past the size of 100. The first start and its mode are stored before that check,
    // so they change even though the call fails, while the valid second start and count are never
    // reached.
    const CResolution r =
        ResolveOptions(AdditionalValues(EStart::Address, "FF", EStart::Forward, "1", EByteCount::Given, "5"),
                       kSize, kSize, previous);
    EXPECT_TRUE(r.problem);
    EXPECT_EQ(r.settings.m_nFirstStart, 0xFFu);
    EXPECT_EQ(r.settings.m_nFirstStartMode, EStart::Address);
    EXPECT_TRUE(r.settings.m_bAdditional);
    EXPECT_EQ(r.settings.m_nSecondStart, 3u);
    EXPECT_EQ(r.settings.m_nSecondStartMode, EStart::Backward);
    EXPECT_EQ(r.settings.m_nCountMode, EByteCount::ToEnd);
}

// One row gives the mode, the selection and the typed count, then the limit expected and whether
// the count field has to be corrected on screen.
struct CLimitCase
{
    ECompareMode nMode;
    EInterruption nSelection;
    std::string strField;
    std::uint64_t nLimit;
    bool bReset;
};

class CInterruptionLimitTest : public ::testing::TestWithParam<CLimitCase>
{
};

TEST_P(CInterruptionLimitTest, ResolvesTheLimitAndCorrectsTheField)
{
    const CLimitCase& c = GetParam();
    COptionValues values;
    values.eMode = c.nMode;
    values.eInterruption = c.nSelection;
    values.strInterruptionCount = c.strField;
    CResolvedSettings previous;
    // A value that no row produces by itself, so 42 in the result means that the limit was left
    // alone.
    previous.m_nMaxDiscrepancies = 42;
    const CResolution r = ResolveOptions(values, 0, 0, previous);
    ASSERT_FALSE(r.problem);
    EXPECT_EQ(r.settings.m_nCompareMode, c.nMode);
    EXPECT_EQ(r.settings.m_nMaxDiscrepancies, c.nLimit);
    EXPECT_EQ(r.bResetCountField, c.bReset);
}

// A given number is valid from 1 to 1 000 000. Empty, 0 and 1 000 001 fall back to 1 000 000 and
// ask for the field to be reset, while the bound itself passes without a reset. With Maximum an
// empty field is no fault, since it is not read.
INSTANTIATE_TEST_SUITE_P(
    Limits, CInterruptionLimitTest,
    ::testing::Values(
        CLimitCase{ECompareMode::Display, EInterruption::FirstDiscrepancy, "", 1, false},
        CLimitCase{ECompareMode::FirstMaster, EInterruption::Maximum, "", 1000000, false},
        CLimitCase{ECompareMode::SecondMaster, EInterruption::GivenNumber, "", 1000000, true},
        CLimitCase{ECompareMode::Display, EInterruption::GivenNumber, "0", 1000000, true},
        CLimitCase{ECompareMode::Display, EInterruption::GivenNumber, "1 000 001", 1000000, true},
        CLimitCase{ECompareMode::Display, EInterruption::GivenNumber, "1 000 000", 1000000, false},
        CLimitCase{ECompareMode::Display, EInterruption::GivenNumber, "1", 1, false},
        CLimitCase{ECompareMode::Display, EInterruption::GivenNumber, "2 5", 25, false},
        // The counting mode neither reads nor applies the interruption setting.
        CLimitCase{ECompareMode::Count, EInterruption::GivenNumber, "0", 42, false},
        CLimitCase{ECompareMode::Count, EInterruption::FirstDiscrepancy, "", 42, false}));

TEST(ReadDigitsTest, RemovesEveryGroupSpace)
{
    // Blanks go wherever they stand, and letters stay because hexadecimal addresses need them.
    EXPECT_EQ(ReadDigits("1 000 000"), "1000000");
    EXPECT_EQ(ReadDigits("  "), "");
    EXPECT_EQ(ReadDigits("A B"), "AB");
}
} // namespace
