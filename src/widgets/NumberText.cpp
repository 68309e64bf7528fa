/*
 * Computes the next text and caret of a grouped digit field from its present state, without
 * touching any widget. The edits share one scheme: splice the raw text with Replace(), rebuild the
 * spaces with Group(), then fit the caret to the new length. Because the spaces are rebuilt each
 * time, an edit may cut through a group freely. ParseNumber() turns bare digits into a value.
 */
#include "widgets/NumberText.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace NumberText
{
namespace
{

int GroupSize(int radix)
{
    return radix == 16 ? 4 : 3;
}

char32_t ToUpper(char32_t ch)
{
    return ch >= U'a' && ch <= U'z' ? ch - U'a' + U'A' : ch;
}

int DigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    // Larger than either radix, so ParseNumber() stops at such a character.
    return 99;
}

// The length of the blank that starts at index i of UTF-8 text, 0 where none does.
std::size_t BlankLength(const std::string& text, std::size_t i)
{
    static constexpr std::string_view kBlanks[] = {" ",        "\t",           "\r",          "\n",
                                                   "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89"};
    const std::string_view rest = std::string_view(text).substr(i);
    for (const std::string_view blank : kBlanks)
        if (rest.starts_with(blank))
            return blank.size();
    return 0;
}

// The text with [start, end) removed and insert put in its place.
std::string Replace(const std::string& text, int start, int end, const std::string& insert)
{
    std::string result = text;
    result.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), insert);
    return result;
}

CField Removed(const CField& field, int start, int end, int radix)
{
    CField result;
    result.strText = Group(Replace(field.strText, start, end, ""), radix);
    // Regrouping can leave the text shorter than start: Backspace at the end of "1 234" has start
    // 4, but the result "123" ends at 3.
    result.nSelStart = result.nSelEnd = std::min(start, static_cast<int>(result.strText.size()));
    return result;
}

} // namespace

bool IsAccepted(char32_t ch, int radix)
{
    return (ch >= U'0' && ch <= U'9') || (radix == 16 && ch >= U'A' && ch <= U'F');
}

std::string Group(const std::string& text, int radix)
{
    std::string digits = text;
    std::erase(digits, ' ');
    const int size = GroupSize(radix);
    // Works from the right, so an insertion never shifts the places still to come: "1234567" is
    // split at 4, then at 1. Stopping at 0 avoids a leading space.
    for (int c = static_cast<int>(digits.size()) - size; c > 0; c -= size)
        digits.insert(static_cast<std::size_t>(c), 1, ' ');
    return digits;
}

CTypeResult Type(const CField& field, char32_t ch, int radix, int maxLength)
{
    ch = ToUpper(ch);
    if (!IsAccepted(ch, radix))
        return {ETyped::Refused, field};
    const int oldLength = static_cast<int>(field.strText.size());
    const bool selected = field.nSelStart != field.nSelEnd;
    // With a selection even a full field goes on, since the digit replaces something.
    if (!selected && oldLength >= maxLength)
        return {ETyped::Dropped, field};

    const std::string inserted(1, static_cast<char>(ch));
    CField result;
    result.strText = Group(Replace(field.strText, field.nSelStart, field.nSelEnd, inserted), radix);
    const int newLength = static_cast<int>(result.strText.size());
    // Typing over a selected group space would otherwise grow the number beyond the field's digits.
    if (newLength > maxLength)
        return {ETyped::Dropped, field};
    // A length that grows by two means a new group space as well as the digit: typing 4 after
    // "123" gives "1 234", and the caret moves from 3 to 5.
    const int step = newLength > oldLength + 1 ? 2 : 1;
    result.nSelStart = result.nSelEnd = std::min(field.nSelStart + step, newLength);
    return {ETyped::Inserted, result};
}

CField Backspace(const CField& field, int radix)
{
    if (field.nSelStart != field.nSelEnd)
        return Removed(field, field.nSelStart, field.nSelEnd, radix);
    const int caret = field.nSelStart;
    int start = caret;
    if (caret > 0)
    {
        start = caret - 1;
        // Removing the space alone would change nothing, as Group() would put it back. With the
        // caret at 2 in "1 234" the 1 goes too, leaving "234" and the caret at 0.
        if (field.strText[static_cast<std::size_t>(start)] == ' ' && start > 0)
            --start;
    }
    return Removed(field, start, caret, radix);
}

CField Delete(const CField& field, int radix)
{
    if (field.nSelStart != field.nSelEnd)
        return Removed(field, field.nSelStart, field.nSelEnd, radix);
    const int caret = field.nSelStart;
    const int length = static_cast<int>(field.strText.size());
    int end = caret;
    if (caret < length)
    {
        end = caret + 1;
        // The mirror case: with the caret at 1 in "1 234" the space and the 2 go, leaving "134".
        if (field.strText[static_cast<std::size_t>(caret)] == ' ' && end < length)
            ++end;
    }
    return Removed(field, caret, end, radix);
}

std::optional<CField> Paste(const CField& field, const std::string& clipboard, int radix, int maxLength)
{
    std::string kept;
    std::size_t i = 0;
    while (i < clipboard.size())
    {
        if (const std::size_t blank = BlankLength(clipboard, i))
        {
            i += blank;
            continue;
        }
        // The cast keeps bytes above 0x7F from turning negative; none of them is a digit, so a
        // non-ASCII character that is not a listed blank refuses the paste.
        const char32_t ch = ToUpper(static_cast<unsigned char>(clipboard[i++]));
        if (!IsAccepted(ch, radix))
            return std::nullopt;
        kept += static_cast<char>(ch);
    }
    std::string text = Group(Replace(field.strText, field.nSelStart, field.nSelEnd, kept), radix);
    // The cut can leave uneven groups: with a limit of 9, "12 345 678" becomes "12 345 67" and
    // then "1 234 567".
    text = Group(text.substr(0, static_cast<std::size_t>(std::max(maxLength, 0))), radix);

    const int length = static_cast<int>(text.size());
    return CField{text, std::min(field.nSelStart, length), std::min(field.nSelEnd, length)};
}

std::uint64_t ParseNumber(const std::string& digits, int radix)
{
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const auto base = static_cast<std::uint64_t>(radix);
    std::uint64_t value = 0;
    for (char ch : digits)
    {
        const int digit = DigitValue(ch);
        if (digit >= radix)
            break;
        // Tested before multiplying, because the unsigned product would wrap round unnoticed.
        if (value > (kMax - static_cast<std::uint64_t>(digit)) / base)
            return kMax;
        value = value * base + static_cast<std::uint64_t>(digit);
    }
    return value;
}

} // namespace NumberText
