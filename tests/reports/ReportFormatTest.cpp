/*
 * Pins the small text builders that reports are made of: codes in four radixes, addresses,
 * characters, XML and CSV escapes and padded decimals. The functions are called directly with
 * tables of input and exact expected text. The Format functions return a string, while the Append
 * functions add to one that the caller owns and may already have filled.
 */
#include "reports/ReportFormat.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace
{
struct CCodeCase
{
    int nRadix;
    const char* pszByte0;
    const char* pszByte10;
    const char* pszByte65;
    const char* pszByte255;
};

TEST(ReportFormatTest, CodesInEveryRadix)
{
    // The width depends on the radix alone: two digits for 16, three for 10 and 8, eight for 2.
    // Byte 255 still fits each of them.
    const CCodeCase cases[] = {{16, "00", "0A", "41", "FF"},
                               {10, "000", "010", "065", "255"},
                               {8, "000", "012", "101", "377"},
                               {2, "00000000", "00001010", "01000001", "11111111"}};
    for (const CCodeCase& c : cases)
    {
        SCOPED_TRACE(c.nRadix);
        EXPECT_EQ(FormatReportCode(0, c.nRadix), c.pszByte0);
        EXPECT_EQ(FormatReportCode(10, c.nRadix), c.pszByte10);
        EXPECT_EQ(FormatReportCode(65, c.nRadix), c.pszByte65);
        EXPECT_EQ(FormatReportCode(255, c.nRadix), c.pszByte255);
    }
    EXPECT_EQ(FormatReportBinary(10), "00001010");
    EXPECT_EQ(FormatReportBinary(0x80), "10000000");
}

TEST(ReportFormatTest, AddressesHaveSixteenDigits)
{
    EXPECT_EQ(FormatReportAddress(0), "0000000000000000:");
    EXPECT_EQ(FormatReportAddress(0x1A0), "00000000000001A0:");
    EXPECT_EQ(FormatReportAddress(UINT64_MAX), "FFFFFFFFFFFFFFFF:");
    // The XML form has the same sixteen digits but no colon.
    EXPECT_EQ(FormatXmlAddress(16), "0000000000000010");
    EXPECT_EQ(FormatXmlAddress(0xABCDEF0123456789), "ABCDEF0123456789");
}

TEST(ReportFormatTest, CharactersAreDecodedAndEncodedInUtf8)
{
    // Byte 0 gives an empty string, not a NUL character. The tested bytes from 10 to 127 come out
    // alike in both code pages, and the two part from 0x80 on.
    struct
    {
        std::uint8_t byte;
        const char* pszAnsi;
        const char* pszOem;
    } cases[] = {
        {0, "", ""},
        {10, "\n", "\n"},
        {13, "\r", "\r"},
        {65, "A", "A"},
        {127, "\x7F", "\x7F"},
        {0x80, "\xE2\x82\xAC", "\xC3\x87"}, // euro sign / C with cedilla
        {0x81, "\xC2\x81", "\xC3\xBC"},     // unassigned in Windows-1252: the C1 control
        {0xB3, "\xC2\xB3", "\xE2\x94\x82"}, // superscript three / box drawing
        {0xE9, "\xC3\xA9", "\xCE\x98"},     // e acute / capital theta
        {255, "\xC3\xBF", "\xC2\xA0"},      // y diaeresis / no-break space
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(FormatReportChar(c.byte, false), c.pszAnsi);
        EXPECT_EQ(FormatReportChar(c.byte, true), c.pszOem);
    }
}

TEST(ReportFormatTest, XmlEscapesLeaveOnlyAscii)
{
    // Decoding traced: C3 A9 gives 3 * 64 + 41 = 233. In the overlong case each byte is read alone
    // as Windows-1252: E0 is 224, 80 is the euro sign 8364 and AF is 175.
    const std::pair<std::string, std::string> cases[] = {
        {"<", "&lt;"},
        {">", "&gt;"},
        {"&", "&amp;"},
        {"'", "&apos;"},
        {"\"", "&quot;"},
        {"\t", "\"\\t\""},
        {"\n", "\"\\n\""},
        {"\r", "\"\\r\""},
        {"\x01", "$#1;"},
        {"\x07", "$#7;"},
        {"\x1F", "$#31;"},
        {" ~\x7F", " ~\x7F"},
        {"\xC3\xA9", "&#233;"},                  // U+00E9
        {"\xC2\x81", "&#129;"},                  // a C1 control
        {"\xE2\x82\xAC", "&#8364;"},             // U+20AC
        {"\xF0\x9F\x98\x80", "&#128512;"},       // beyond the BMP: the code point
        {"\xE9", "&#233;"},                      // not UTF-8: taken as Windows-1252
        {"\x80", "&#8364;"},                     // likewise
        {"\xC3", "&#195;"},                      // a sequence cut short
        {"\xE0\x80\xAF", "&#224;&#8364;&#175;"}, // overlong: three single bytes
        {"C:\\A&B\\x.bin", "C:\\A&amp;B\\x.bin"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases)
    {
        // Starts non-empty, so a function that overwrites or escapes earlier text is caught.
        std::string out = "<x>";
        AppendEscapedXml(out, text);
        EXPECT_EQ(out, "<x>" + escaped) << text;
    }
}

TEST(ReportFormatTest, CsvEscapesOnlyWholeSpecialCells)
{
    // A quote is doubled and wrapped, giving four; a semicolon is wrapped because it separates
    // cells. Line breaks become a backslash and a letter, so the row stays on one line.
    const std::pair<std::string, std::string> cases[] = {
        {"\"", "\"\"\"\""}, {";", "\";\""}, {"\n", "\"\\n\""}, {"\r", "\"\\r\""},
        {"\t", "\t"},       {"", ""},       {"A", "A"},        {"\xC3\xA9", "\xC3\xA9"},
    };
    for (const auto& [cell, escaped] : cases)
    {
        std::string out = "A;";
        AppendEscapedCsvChar(out, cell);
        EXPECT_EQ(out, "A;" + escaped) << cell;
    }
}

TEST(ReportFormatTest, DecimalIsRightAlignedAndNeverCut)
{
    std::string out;
    AppendDecimal(out, 7, 8);
    EXPECT_EQ(out, "       7");
    out.clear();
    // Nine digits in a width of eight: the width is a minimum.
    AppendDecimal(out, 123456789, 8);
    EXPECT_EQ(out, "123456789");
    out.clear();
    AppendDecimal(out, UINT64_MAX);
    EXPECT_EQ(out, "18446744073709551615");
}
} // namespace
