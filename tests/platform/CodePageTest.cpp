/*
 * Pins the single-byte ANSI and OEM decoders and the UTF-8 encoder and decoder at the edges of
 * their ranges. DecodeByte chooses between the two single-byte tables by its flag, true for OEM.
 * DecodeUtf8 also reports how many bytes it used, and on malformed input it falls back to the ANSI
 * decoder for one byte.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
TEST(CodePageTest, AnsiIsWindows1252WithC1ForTheUnassignedBytes)
{
    for (unsigned byte = 0; byte < 0x80; ++byte)
        EXPECT_EQ(DecodeAnsi(static_cast<std::uint8_t>(byte)), byte);
    // The counter is wider than a byte because a std::uint8_t would wrap from 0xFF to 0 and never
    // reach 0x100.
    for (unsigned byte = 0xA0; byte < 0x100; ++byte)
        EXPECT_EQ(DecodeAnsi(static_cast<std::uint8_t>(byte)), byte);
    for (std::uint8_t unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(DecodeAnsi(unassigned), unassigned);
    EXPECT_EQ(DecodeAnsi(0x80), U'\u20AC');
    EXPECT_EQ(DecodeAnsi(0x8A), U'\u0160');
    EXPECT_EQ(DecodeAnsi(0x99), U'\u2122');
    EXPECT_EQ(DecodeAnsi(0x9F), U'\u0178');
}

TEST(CodePageTest, OemIsIbm437WithControlsBelow128)
{
    for (unsigned byte = 0; byte < 0x80; ++byte)
        EXPECT_EQ(DecodeOem(static_cast<std::uint8_t>(byte)), byte);
    EXPECT_EQ(DecodeOem(0x80), U'\u00C7');
    EXPECT_EQ(DecodeOem(0x9E), U'\u20A7');
    EXPECT_EQ(DecodeOem(0xB3), U'\u2502');
    EXPECT_EQ(DecodeOem(0xDB), U'\u2588');
    EXPECT_EQ(DecodeOem(0xE1), U'\u00DF');
    EXPECT_EQ(DecodeOem(0xFE), U'\u25A0');
    EXPECT_EQ(DecodeOem(0xFF), U'\u00A0');
    EXPECT_EQ(DecodeByte(0x80, true), U'\u00C7');
    EXPECT_EQ(DecodeByte(0x80, false), U'\u20AC');
}

TEST(CodePageTest, Utf8AtEveryLengthBoundary)
{
    // Neighbours sit on either side of a change in length, as 0x7FF with two bytes and 0x800 with
    // three. NUL needs the counted constructor, since a plain literal would end at it and give an
    // empty string.
    const std::pair<char32_t, std::string> cases[] = {
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [codePoint, utf8] : cases)
    {
        SCOPED_TRACE(static_cast<unsigned>(codePoint));
        EXPECT_EQ(EncodeUtf8(codePoint), utf8);
        std::size_t length = 0;
        EXPECT_EQ(DecodeUtf8(utf8, 0, length), codePoint);
        EXPECT_EQ(length, utf8.size());
    }
    // A surrogate and a number above 0x10FFFF have no UTF-8 form, so U+FFFD is written for them.
    EXPECT_EQ(EncodeUtf8(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(0x110000), "\xEF\xBF\xBD");
}

// Bytes that start no valid sequence decode alone, as Windows-1252.
TEST(CodePageTest, InvalidUtf8DecodesBytewise)
{
    for (const std::string bad : {"\x80", "\xC0\xAF", "\xC3", "\xE0\x80\xAF", "\xED\xA0\x80",
                                  "\xF4\x90\x80\x80", "\xFF", "\xC3(", "\xF0\x9F\x98"})
    {
        SCOPED_TRACE(bad);
        std::size_t length = 0;
        // A length of 1 lets the caller go on at the very next byte: "\xC3(" gives U+00C3 and the
        // bracket is still there to decode.
        EXPECT_EQ(DecodeUtf8(bad, 0, length), DecodeAnsi(static_cast<std::uint8_t>(bad[0])));
        EXPECT_EQ(length, 1u);
    }
}
} // namespace
