/*
 * Converts between single bytes, Unicode code points and UTF-8. The upper halves of the two code
 * pages come from tables, while the bytes they leave out equal their code points. DecodeUtf8
 * checks a sequence strictly and falls back to DecodeAnsi for a lead byte that starts none, so a
 * caller that advances by length gets through malformed text one byte at a time.
 */
#include "platform/CodePage.h"

#include <array>

namespace
{
// Windows-1252, bytes 0x80 to 0x9F; the unassigned bytes map to the C1 control of the same value.
constexpr std::array<char16_t, 32> kAnsiHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// IBM437, bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kOemHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
} // namespace

char32_t DecodeAnsi(std::uint8_t byte)
{
    // From 0xA0 up, Windows-1252 agrees with Unicode, so only 32 entries are needed.
    if (byte >= 0x80 && byte < 0xA0)
        return kAnsiHigh[byte - 0x80];
    return byte;
}

char32_t DecodeOem(std::uint8_t byte)
{
    if (byte >= 0x80)
        return kOemHigh[byte - 0x80];
    return byte;
}

char32_t DecodeByte(std::uint8_t byte, bool bOem)
{
    return bOem ? DecodeOem(byte) : DecodeAnsi(byte);
}

std::string EncodeUtf8(char32_t codePoint)
{
    // Surrogates and values beyond Unicode are no characters; they become the replacement character.
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        codePoint = 0xFFFD;
    std::string text;
    if (codePoint < 0x80)
    {
        text += static_cast<char>(codePoint);
    }
    else if (codePoint < 0x800)
    {
        // U+00E9 becomes C3 A9: the top bits give 3, the low six 0x29.
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        // U+20AC becomes E2 82 AC, from the bit groups 2, 2 and 0x2C.
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        // U+1F600 becomes F0 9F 98 80.
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return text;
}

char32_t DecodeUtf8(std::string_view text, std::size_t pos, std::size_t& length)
{
    const auto lead = static_cast<std::uint8_t>(text[pos]);
    // Set before any check, so that each fallback below consumes just the lead byte.
    length = 1;
    if (lead < 0x80)
        return lead;
    std::size_t tail = 0;
    char32_t codePoint = 0;
    char32_t lowest = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        tail = 1;
        codePoint = lead & 0x1F;
        lowest = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        tail = 2;
        codePoint = lead & 0x0F;
        lowest = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        // Leads above 0xF4 would go beyond U+10FFFF.
        tail = 3;
        codePoint = lead & 0x07;
        lowest = 0x10000;
    }
    else
    {
        return DecodeAnsi(lead);
    }
    // The lead and its tail must both fit: with 2 bytes left and a tail of 2, the sequence is cut
    // short. This check keeps the loop below inside text.
    if (text.size() - pos <= tail)
        return DecodeAnsi(lead);
    for (std::size_t i = 1; i <= tail; ++i)
    {
        const auto next = static_cast<std::uint8_t>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return DecodeAnsi(lead);
        // For C3 A9 the lead leaves 3, and 3 << 6 | 0x29 gives 0xE9.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The lead's range alone does not rule these out: E0 80 80 gives 0, below 0x800; ED A0 80
    // gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
    if (codePoint < lowest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return DecodeAnsi(lead);
    length = tail + 1;
    return codePoint;
}
