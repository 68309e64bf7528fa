/*
 * Walks a name one decoded character at a time and copies each, or writes an escape in its place.
 * Named escapes are tried before hexadecimal ones, so a control character that has a letter does
 * not come out as \xNN.
 */
#include "document/EscapeName.h"

#include "platform/CodePage.h"

#include <cstdint>
#include <string_view>

namespace
{
void AppendHexByte(std::string& out, std::uint8_t byte)
{
    static const char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

// The C escape of a control character, or 0 when it has none.
char NamedEscape(char32_t codePoint)
{
    switch (codePoint)
    {
    case '\a':
        return 'a';
    case '\b':
        return 'b';
    case '\t':
        return 't';
    case '\n':
        return 'n';
    case '\v':
        return 'v';
    case '\f':
        return 'f';
    case '\r':
        return 'r';
    // Doubled so that a backslash followed by n in a name stays distinct from an escaped line
    // feed.
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

bool IsControl(char32_t codePoint)
{
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}
} // namespace

std::string EscapeName(const std::string& name)
{
    const std::string_view text(name);
    std::string out;
    out.reserve(name.size());
    std::size_t length = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += length)
    {
        const auto lead = static_cast<std::uint8_t>(text[pos]);
        // Also sets length, the bytes this character takes and the loop's step to the next one.
        const char32_t codePoint = DecodeUtf8(text, pos, length);
        // A byte of 128 or more alone is no UTF-8: DecodeUtf8 read it as a single-byte character.
        const bool bInvalid = lead >= 0x80 && length == 1;
        if (const char escape = bInvalid ? 0 : NamedEscape(codePoint); escape != 0)
        {
            out += '\\';
            out += escape;
        }
        else if (bInvalid || IsControl(codePoint))
        {
            // Escapes the bytes as stored, not the code point: U+0085 is C2 85 in UTF-8 and gives
            // \xC2\x85.
            for (std::size_t i = 0; i < length; ++i)
                AppendHexByte(out, static_cast<std::uint8_t>(text[pos + i]));
        }
        else
        {
            out.append(text, pos, length);
        }
    }
    return out;
}
