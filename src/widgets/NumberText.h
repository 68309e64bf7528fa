#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The text rules of a digit field, free of any window. A field holds the digits of its radix (0-9, and
// A-F in radix 16) in groups separated by single spaces, counted from the right: three digits a group in
// radix 10, four in radix 16. Positions are character indices into the text (the text is plain ASCII).
namespace NumberText
{

// A field's text and selection; nothing is selected when nSelStart == nSelEnd, which is then the caret.
struct CField
{
    std::string strText;
    int nSelStart = 0;
    int nSelEnd = 0;

    bool operator==(const CField&) const = default;
};

enum class ETyped
{
    Inserted, // field holds the new text and caret
    Dropped,  // the field is full: nothing changes, silently
    Refused   // not a digit of the radix: nothing changes, with a beep
};

struct CTypeResult
{
    ETyped result;
    CField field;
};

// Whether ch is one of the characters a field of this radix accepts, compared as it is.
bool IsAccepted(char32_t ch, int radix);

// text with its spaces removed and regrouped for the radix: "1000000" gives "1 000 000" in radix 10,
// "ABCDEF" gives "AB CDEF" in radix 16.
std::string Group(const std::string& text, int radix);

// A typed character, upper-cased first. It replaces the selection; the result never grows longer than
// maxLength (a full field drops the character). The caret goes after the new digit.
CTypeResult Type(const CField& field, char32_t ch, int radix, int maxLength);

// Backspace: removes the selection, or the character before the caret together with the digit before it
// when that character is a group space; regroups and puts the caret at the start of what was removed.
CField Backspace(const CField& field, int radix);

// Delete: removes the selection, or the character after the caret together with the digit after it when
// that character is a group space; regroups and puts the caret at the start of what was removed.
CField Delete(const CField& field, int radix);

// Pasting clipboard text takes the path of typing: blanks (spaces, tabs, line ends and the no-break
// spaces that group digits elsewhere) are dropped, every other character is upper-cased and must be
// accepted, or the whole paste is refused (nullopt) and the field stays as it was. The kept digits
// replace the selection; the result is regrouped, cut to maxLength and regrouped again; the selection
// keeps its indices (within the new text).
std::optional<CField> Paste(const CField& field, const std::string& clipboard, int radix, int maxLength);

// The value of digits of the radix (no spaces); stops at the first character that is not such a digit and
// saturates at the largest 64-bit value. An empty text reads as 0.
std::uint64_t ParseNumber(const std::string& digits, int radix);

} // namespace NumberText
