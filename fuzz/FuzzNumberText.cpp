// The digit field's rules, driven by a script of edits: whatever is typed, pasted, selected or erased,
// the field holds only digits of its radix in well-formed groups, never more characters than it takes,
// a selection inside its text, and a value that reads as the digits say.

#include "FuzzCheck.h"
#include "widgets/NumberText.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
void CheckField(const NumberText::CField& field, int radix, int maxLength)
{
    const int length = static_cast<int>(field.strText.size());
    FUZZ_CHECK(length <= maxLength);
    FUZZ_CHECK(0 <= field.nSelStart && field.nSelStart <= field.nSelEnd && field.nSelEnd <= length);
    FUZZ_CHECK(NumberText::Group(field.strText, radix) == field.strText);
    std::string digits;
    for (char ch : field.strText)
    {
        FUZZ_CHECK(ch == ' ' || NumberText::IsAccepted(static_cast<unsigned char>(ch), radix));
        if (ch != ' ')
            digits += ch;
    }
    // The value, saturated at the largest 64-bit number, from a reading in a wider type.
    unsigned __int128 value = 0;
    for (char ch : digits)
    {
        value = value * static_cast<unsigned>(radix) +
                static_cast<unsigned>(ch <= '9' ? ch - '0' : ch - 'A' + 10);
        if (value > std::numeric_limits<std::uint64_t>::max())
            value = std::numeric_limits<std::uint64_t>::max();
    }
    FUZZ_CHECK(NumberText::ParseNumber(digits, radix) == value);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the field: the Additional page's decimal and hexadecimal ones, or the
    // interruption count's.
    const int radix = data[0] & 1 ? 16 : 10;
    const int maxLength = data[0] & 2 ? 9 : radix == 16 ? 19 : 25;
    NumberText::CField field;
    std::size_t i = 1;
    auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
    while (i < size)
    {
        const std::uint8_t op = next();
        const int length = static_cast<int>(field.strText.size());
        switch (op % 5)
        {
        case 0:
            field = NumberText::Type(field, static_cast<char32_t>(next()), radix, maxLength).field;
            break;
        case 1:
            field = NumberText::Backspace(field, radix);
            break;
        case 2:
            field = NumberText::Delete(field, radix);
            break;
        case 3:
        {
            const std::size_t count = next() % 40;
            std::string clipboard;
            for (std::size_t c = 0; c < count && i < size; ++c)
                clipboard += static_cast<char>(next());
            // A refused paste leaves the field as it was.
            if (const auto pasted = NumberText::Paste(field, clipboard, radix, maxLength))
                field = *pasted;
            break;
        }
        default:
        {
            const int a = next() % (length + 1);
            const int b = next() % (length + 1);
            field.nSelStart = std::min(a, b);
            field.nSelEnd = std::max(a, b);
            break;
        }
        }
        CheckField(field, radix, maxLength);
    }
    return 0;
}
