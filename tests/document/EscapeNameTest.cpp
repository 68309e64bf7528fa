// File names shown on a terminal or in a text report cannot send control sequences or break lines, and
// ordinary names stay as they are.
#include "document/EscapeName.h"

#include "document/CMessage.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
TEST(EscapeName, ControlsBackslashesAndInvalidBytesAreEscaped)
{
    const struct
    {
        const char* pszCase;
        std::string strName;
        std::string strShown;
    } cases[] = {
        {"an ordinary name", "/data/A&B/\xC3\xA9t\xC3\xA9 <x> 'q' \"d\".bin",
         "/data/A&B/\xC3\xA9t\xC3\xA9 <x> 'q' \"d\".bin"},
        {"four bytes of UTF-8", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"a line feed", "a\nb", "a\\nb"},
        {"the C escapes", "\a\b\t\v\f\r", "\\a\\b\\t\\v\\f\\r"},
        {"a terminal's escape sequence", "\x1B[31mred", "\\x1B[31mred"},
        {"a zero byte and DEL", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
        {"a C1 control", "x\xC2\x85y", "x\\xC2\\x85y"},
        {"a backslash", "a\\n", "a\\\\n"},
        {"bytes that are no UTF-8", "\xFF\xFE", "\\xFF\\xFE"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"a sequence cut short", "a\xE2\x82", "a\\xE2\\x82"},
        {"a lead byte before ASCII", "\xC3(", "\\xC3("},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        EXPECT_EQ(EscapeName(c.strName), c.strShown);
    }
}

// On a terminal a message's names and its reason are escaped; its own line breaks and its other
// arguments (a summary) stay.
TEST(EscapeName, TerminalTextEscapesTheNamesOfAMessageOnly)
{
    const std::string name = "x\n\x1B[2J\xFF";
    const CMessage opened =
        WithReason(MakeMessage(EMessage::CannotOpenFile, name), "No such file or directory");
    EXPECT_EQ(opened.strText, "Cannot open the file " + name + ": No such file or directory");
    EXPECT_EQ(TerminalText(opened), "Cannot open the file x\\n\\x1B[2J\\xFF: No such file or directory");

    const CMessage edited = MakeMessage(EMessage::EditCompleted, {"a\tb", "1 000", "c\nd"});
    EXPECT_EQ(TerminalText(edited), "Completed editing file\n\na\\tb\n\n1 000 bytes have been substituted by "
                                    "master file data\n\nc\\nd");

    const CMessage summary = MakeMessage(EMessage::ComparisonCompleted, "line one\nline two");
    EXPECT_EQ(TerminalText(summary), summary.strText);
}
} // namespace
