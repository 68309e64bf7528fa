/*
 * Turns addresses, codes, characters and numbers into the text the reports use. The Append
 * functions add to the caller's string, and the Format functions wrap them to return a new one.
 * Bytes become characters through DecodeByte, and the XML and CSV escapes are applied afterwards
 * to the finished cell text.
 */
#include "reports/ReportFormat.h"

#include "platform/CodePage.h"

namespace
{
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Fills from the last digit backwards and keeps leading zeros: 0x1A2B becomes 0000000000001A2B.
void AppendHex16(std::string& out, std::uint64_t value)
{
    char digits[16];
    for (int i = 15; i >= 0; --i)
    {
        digits[i] = kHexDigits[value & 0xF];
        value >>= 4;
    }
    out.append(digits, sizeof digits);
}

// Appends byte in an 8-bit-wide base with a fixed number of digits (leading zeros kept).
void AppendFixedDigits(std::string& out, unsigned value, unsigned base, int count)
{
    // Room for a byte in base 2, the longest case, so count must not exceed 8. Digits beyond count
    // would be dropped.
    char digits[8];
    for (int i = count - 1; i >= 0; --i)
    {
        digits[i] = kHexDigits[value % base];
        value /= base;
    }
    out.append(digits, static_cast<std::size_t>(count));
}

// The letter n gives four characters: a quotation mark, a backslash, n and a quotation mark. They
// go out as they are, even in XML, where quotation marks may stand in element text.
void AppendQuoted(std::string& out, char letter)
{
    const char text[] = {'"', '\\', letter, '"'};
    out.append(text, sizeof text);
}

void AppendXmlCodePoint(std::string& out, char32_t codePoint)
{
    switch (codePoint)
    {
    case '<':
        out += "&lt;";
        return;
    case '>':
        out += "&gt;";
        return;
    case '&':
        out += "&amp;";
        return;
    case '\'':
        out += "&apos;";
        return;
    case '"':
        out += "&quot;";
        return;
    case '\t':
        AppendQuoted(out, 't');
        return;
    case '\n':
        AppendQuoted(out, 'n');
        return;
    case '\r':
        AppendQuoted(out, 'r');
        return;
    default:
        break;
    }
    if (codePoint >= 32 && codePoint < 128)
    {
        out += static_cast<char>(codePoint);
        return;
    }
    // XML 1.0 allows no reference to most control characters, so those are written in a form a
    // parser reads as plain text: 1 gives $#1; while 233 gives the reference &#233;.
    out += codePoint < 32 ? "$#" : "&#";
    AppendDecimal(out, codePoint);
    out += ';';
}
} // namespace

void AppendDecimal(std::string& out, std::uint64_t value, std::size_t width)
{
    // Twenty digits hold the largest 64-bit value, 18446744073709551615.
    char digits[20];
    std::size_t count = 0;
    // The test comes last so that 0 still yields one digit.
    do
    {
        digits[sizeof digits - 1 - count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    // Pads on the left with spaces, so 42 in width 5 gets three; a longer number is written whole.
    if (width > count)
        out.append(width - count, ' ');
    out.append(digits + sizeof digits - count, count);
}

std::string FormatReportAddress(std::uint64_t address)
{
    std::string text;
    AppendReportAddress(text, address);
    return text;
}

void AppendReportAddress(std::string& out, std::uint64_t address)
{
    AppendHex16(out, address);
    out += ':';
}

std::string FormatXmlAddress(std::uint64_t address)
{
    std::string text;
    AppendXmlAddress(text, address);
    return text;
}

void AppendXmlAddress(std::string& out, std::uint64_t address)
{
    AppendHex16(out, address);
}

std::string FormatReportCode(std::uint8_t byte, int radix)
{
    std::string text;
    AppendReportCode(text, byte, radix);
    return text;
}

void AppendReportCode(std::string& out, std::uint8_t byte, int radix)
{
    // Each radix has a fixed width that fits 255. Byte 10 gives 0A, 012 or 00001010, and 010 for
    // any other radix.
    switch (radix)
    {
    case 16:
        AppendFixedDigits(out, byte, 16, 2);
        break;
    case 8:
        AppendFixedDigits(out, byte, 8, 3);
        break;
    case 2:
        AppendFixedDigits(out, byte, 2, 8);
        break;
    default:
        AppendFixedDigits(out, byte, 10, 3);
        break;
    }
}

std::string FormatReportBinary(std::uint8_t byte)
{
    return FormatReportCode(byte, 2);
}

std::string FormatReportChar(std::uint8_t byte, bool bOem)
{
    std::string text;
    AppendReportChar(text, byte, bOem);
    return text;
}

std::size_t AppendReportChar(std::string& out, std::uint8_t byte, bool bOem)
{
    // A zero byte has no character. The result counts characters, not bytes, so it is 1 even when
    // the UTF-8 form is longer.
    if (byte == 0)
        return 0;
    const char32_t codePoint = DecodeByte(byte, bOem);
    if (codePoint < 0x80)
        out += static_cast<char>(codePoint);
    else
        out += EncodeUtf8(codePoint);
    return 1;
}

void AppendEscapedXml(std::string& out, std::string_view text)
{
    std::size_t length = 0;
    // DecodeUtf8 sets length to the bytes it used, which moves pos to the next character.
    for (std::size_t pos = 0; pos < text.size(); pos += length)
        AppendXmlCodePoint(out, DecodeUtf8(text, pos, length));
}

void AppendEscapedCsvChar(std::string& out, std::string_view cell)
{
    // The whole cell is compared, so these cases apply to one-character cells only. A quotation
    // mark becomes four: the enclosing pair around a doubled one.
    if (cell == "\"")
        out += "\"\"\"\"";
    else if (cell == ";")
        out += "\";\"";
    else if (cell == "\n")
        AppendQuoted(out, 'n');
    else if (cell == "\r")
        AppendQuoted(out, 'r');
    else
        out += cell;
}
