/*
 * Parses the text of a Kiv patch in a single pass and hands it on to a sink piece by piece. Read
 * checks the first line and then takes line after line; an entry goes out as Begin, its bytes and
 * End, once the two files have been delivered. Addresses and lengths are checked in the direction
 * the patch is written in, and swapped for a reversed reading only where they are passed to the
 * sink. The ends of the last entry, kept for each file, tie one entry to the next. A method that
 * returns false has already noted in m_end whether an error or the sink ended the reading.
 */
#include "patch/ReadKivPatch.h"

#include "patch/CPatchInput.h"

#include <charconv>
#include <string>
#include <utility>

namespace
{
// Bytes of an entry collected before they go to the sink: 16384.
constexpr std::size_t kPiece = 1 << 14;
constexpr std::string_view kFirstLine = "kiv-patch 1";
// The longest word of a line that is not bytes: a SHA-256 in hexadecimal.
constexpr std::size_t kLongestWord = 64;

// The value of a hexadecimal digit, or -1 for anything else, the negative number that marks the
// end of the input included.
int HexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A character as an error names it: 'g' in quotes, but a tab as "byte 9", since control characters
// and those from 127 on may not be readable in a message.
std::string Shown(int c)
{
    if (c < 0)
        return "the end of the file";
    if (c == '\n')
        return "the end of the line";
    if (c < 32 || c >= 127)
        return "byte " + std::to_string(c);
    return "'" + std::string(1, static_cast<char>(c)) + "'";
}

class CKivReader
{
public:
    CKivReader(CPatchInput& in, bool bReverse, IPatchSink& sink)
        : m_in(in), m_bReverse(bReverse), m_sink(sink)
    {
    }

    CPatchReadEnd Read();

private:
    bool Line();
    bool FirstLine();
    bool SkipComment();
    bool FileLine(const std::string& word);
    bool Entry(EPatchEntry kind);
    bool Begin(EPatchEntry kind, std::uint64_t x, std::uint64_t y);
    bool Bytes(bool bOld, std::uint64_t room, std::uint64_t& length);
    bool Deliver(bool bOld, const char* data, std::size_t count);
    bool Word(std::string& word, std::size_t longest);
    bool Expect(int expected, const char* what);
    bool Address(std::uint64_t& value, const char* what);
    bool Finish();
    bool DeliverFiles();
    // Returns false so that a caller can report and leave in one statement. A failed read looks
    // like an early end to the parsing, so its own text replaces whatever the parser made of it. A
    // later call overwrites the error of an earlier one.
    bool Bad(std::string text)
    {
        if (m_in.Failed())
            text = "the patch could not be read";
        m_end.error = CPatchError{"line " + std::to_string(m_nLine), std::move(text)};
        return false;
    }
    // The sink returned false: the reading ends without an error text of its own.
    bool Stop()
    {
        m_end.bStopped = true;
        return false;
    }

    CPatchInput& m_in;
    bool m_bReverse;
    IPatchSink& m_sink;
    CPatchReadEnd m_end;
    std::uint64_t m_nLine = 1;
    bool m_bSource = false;
    bool m_bTarget = false;
    // Also set for the rest of the reading, so that the files are delivered once and a later
    // "source" or "target" line is refused.
    bool m_bEntries = false; // the files were delivered and an entry began
    CPatchFile m_source;
    CPatchFile m_target;
    // Where the last entry ended in each file.
    std::uint64_t m_nSourceEnd = 0;
    std::uint64_t m_nTargetEnd = 0;
    char m_piece[kPiece];
};

// Up to longest characters before a blank, a line feed or the end.
bool CKivReader::Word(std::string& word, std::size_t longest)
{
    word.clear();
    for (int c = m_in.Peek(); c >= 0 && c != ' ' && c != '\n'; c = m_in.Peek())
    {
        // Tested before the character is taken, so a word of exactly longest characters passes and
        // the next one fails.
        if (word.size() == longest)
            return Bad("a word longer than " + std::to_string(longest) + " characters");
        word += static_cast<char>(m_in.Get());
    }
    return true;
}

// Takes one character even when it is the wrong one; that does no harm, as the reading ends with
// the error. The end of the input is reported as a truncated patch, whatever was expected.
bool CKivReader::Expect(int expected, const char* what)
{
    const int c = m_in.Get();
    if (c == expected)
        return true;
    if (c < 0)
        return Bad("the line is cut short: the patch is truncated");
    return Bad(std::string(what) + " expected, " + Shown(c) + " found");
}

bool CKivReader::FirstLine()
{
    std::string word;
    // Word cannot be used here, as the line holds a blank. At most one character more than the
    // expected 11 is read: enough to tell "kiv-patch 12" from "kiv-patch 1" without reading a long
    // foreign file to its first line feed.
    for (int c = m_in.Peek(); c >= 0 && c != '\n' && word.size() <= kFirstLine.size(); c = m_in.Peek())
        word += static_cast<char>(m_in.Get());
    if (word != kFirstLine)
        return Bad("not a Kiv patch: the first line must be \"kiv-patch 1\"");
    return Expect('\n', "the end of the line");
}

bool CKivReader::SkipComment()
{
    for (int c = m_in.Get(); c != '\n'; c = m_in.Get())
        if (c < 0)
            return Bad("the line is cut short: the patch is truncated");
    return true;
}

bool CKivReader::Address(std::uint64_t& value, const char* what)
{
    std::string word;
    // Sixteen digits are the most that fit 64 bits, so the conversion below cannot overflow. This
    // error replaces the general one that Word left.
    if (!Word(word, 16))
        return Bad(std::string("the ") + what + " has more than 16 hexadecimal digits");
    // The conversion stops at the first character that is no digit: for "12G" end points at the G,
    // which the test below refuses.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    if (word.empty() || error != std::errc() || end != word.data() + word.size() || word[0] == '+' ||
        word[0] == '-')
        return Bad(std::string("the ") + what + " is no hexadecimal number: \"" + word + "\"");
    return true;
}

// "source SIZE SHA256" or "target SIZE SHA256", each once and before the entries.
bool CKivReader::FileLine(const std::string& word)
{
    const bool bSource = word == "source";
    // A reference, so that the flag of the right line is set below once its fields have been read.
    bool& bSeen = bSource ? m_bSource : m_bTarget;
    if (bSeen)
        return Bad("a second \"" + word + "\" line");
    if (m_bEntries)
        return Bad("the \"" + word + "\" line comes after the entries");
    CPatchFile& file = bSource ? m_source : m_target;
    std::string size;
    // The largest 64-bit number, 18446744073709551615, has 20 digits; a larger one of the same
    // length is caught by the conversion's error.
    if (!Expect(' ', "a blank") || !Word(size, 20))
        return false;
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), file.nSize);
    if (size.empty() || error != std::errc() || end != size.data() + size.size())
        return Bad("the size is no decimal number: \"" + size + "\"");
    if (!Expect(' ', "a blank") || !Word(file.strSha256, kLongestWord))
        return false;
    // The digits are stored in lower case, whichever case the patch uses. Word has already refused
    // more than 64 of them, so the length test after the loop catches a hash that is too short.
    for (char& c : file.strSha256)
    {
        if (HexValue(static_cast<unsigned char>(c)) < 0)
            return Bad("the SHA-256 is not hexadecimal");
        c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    }
    if (file.strSha256.size() != kLongestWord)
        return Bad("the SHA-256 must have 64 hexadecimal digits");
    bSeen = true;
    return Expect('\n', "the end of the line");
}

// Where the entry lies must follow on from the one before, by equally many equal bytes in both files.
bool CKivReader::Begin(EPatchEntry kind, std::uint64_t x, std::uint64_t y)
{
    if (!m_bSource || !m_bTarget)
        return Bad("an entry before the \"source\" and \"target\" lines");
    // The first entry is the first moment at which both file lines are known to be complete. The
    // sink must have the files before it gets an entry.
    if (!m_bEntries && !DeliverFiles())
        return false;
    m_bEntries = true;
    // Must come before the subtractions below, which are unsigned and would wrap. With the last
    // ends at 10 and 12, an entry at 18 and 20 follows 8 equal bytes in both files; one at 18 and
    // 21 is refused.
    if (x < m_nSourceEnd || y < m_nTargetEnd)
        return Bad("the entry lies before the end of the one above it");
    if (x - m_nSourceEnd != y - m_nTargetEnd)
        return Bad("the equal bytes before the entry differ in length: " + std::to_string(x - m_nSourceEnd) +
                   " in the source, " + std::to_string(y - m_nTargetEnd) + " in the target");
    // An address equal to the size passes, as bytes can be inserted at the very end. Entry relies
    // on this test when it subtracts the address from the size.
    if (x > m_source.nSize || y > m_target.nSize)
        return Bad("the entry lies past the end of the " +
                   std::string(x > m_source.nSize ? "source" : "target"));
    // Swapped only after the checks, which compare with ends kept in the patch's own direction.
    // The parameters are copies, so Entry still has its x and y as written.
    if (m_bReverse)
    {
        kind = kind == EPatchEntry::Change   ? kind
               : kind == EPatchEntry::Remove ? EPatchEntry::Insert
                                             : EPatchEntry::Remove;
        std::swap(x, y);
    }
    return m_sink.Begin(kind, x, y, m_nLine) || Stop();
}

bool CKivReader::Deliver(bool bOld, const char* data, std::size_t count)
{
    const std::string_view piece(data, count);
    // Read forward, OLD bytes go to Old; reversed, they go to New, and NEW bytes to Old.
    const bool bDelivered = bOld != m_bReverse ? m_sink.Old(piece) : m_sink.New(piece);
    return bDelivered || Stop();
}

// A field of hexadecimal pairs, at most room bytes, delivered in pieces.
bool CKivReader::Bytes(bool bOld, std::uint64_t room, std::uint64_t& length)
{
    length = 0;
    std::size_t filled = 0;
    for (int c = m_in.Peek(); c >= 0 && c != ' ' && c != '\n'; c = m_in.Peek())
    {
        // Two characters are taken for each byte: "A7" gives 10 and 7, joined to 0xA7 below. A
        // blank, a line feed or the end in the second place means that a digit is missing.
        const int high = HexValue(m_in.Get());
        const int next = m_in.Get();
        const int low = HexValue(next);
        if (high < 0)
            return Bad(Shown(c) + " is no hexadecimal digit");
        if (low < 0)
            return Bad(next == ' ' || next == '\n' || next < 0 ? "an odd number of hexadecimal digits"
                                                               : Shown(next) + " is no hexadecimal digit");
        // Tested before the byte is stored, so a room of 0 refuses the first byte and length can
        // never pass room.
        if (length == room)
            return Bad(std::string("the bytes run past the end of the ") + (bOld ? "source" : "target"));
        m_piece[filled++] = static_cast<char>(high << 4 | low);
        ++length;
        if (filled == kPiece)
        {
            if (!Deliver(bOld, m_piece, filled))
                return false;
            filled = 0;
        }
    }
    if (length == 0)
        return Bad("an entry without bytes");
    // The rest that did not fill a piece. Nothing is left when the length is a multiple of kPiece,
    // and then no empty piece is delivered.
    return filled == 0 || Deliver(bOld, m_piece, filled);
}

bool CKivReader::Entry(EPatchEntry kind)
{
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    if (!Expect(' ', "a blank") || !Address(x, "address X") || !Expect(' ', "a blank") ||
        !Address(y, "address Y") || !Expect(' ', "a blank") || !Begin(kind, x, y))
        return false;
    std::uint64_t oldLength = 0;
    std::uint64_t newLength = 0;
    // A change has both fields, a removal only OLD and an insertion only NEW. The fields are
    // delivered in the order they stand in, so for a reversed change the sink gets the New bytes
    // before the Old ones.
    const bool bOld = kind != EPatchEntry::Insert;
    if (bOld && !Bytes(true, m_source.nSize - x, oldLength))
        return false;
    if (kind == EPatchEntry::Change && !Expect(' ', "a blank"))
        return false;
    if (kind != EPatchEntry::Remove && !Bytes(false, m_target.nSize - y, newLength))
        return false;
    // The lengths are known only now, when the bytes have already gone to the sink; on this error
    // it gets no End for the entry.
    if (kind == EPatchEntry::Change && oldLength != newLength)
        return Bad("OLD and NEW differ in length");
    if (!Expect('\n', "the end of the line"))
        return false;
    // The side without a field moves on by 0: a removal of 2 bytes at 16 and 16 leaves the ends at
    // 18 and 16.
    m_nSourceEnd = x + oldLength;
    m_nTargetEnd = y + newLength;
    return (m_bReverse ? m_sink.End(newLength, oldLength) : m_sink.End(oldLength, newLength)) || Stop();
}

bool CKivReader::Line()
{
    // Noted at the start of the line, so that an error found after its line feed was taken still
    // names it.
    m_nLine = m_in.Line();
    const int c = m_in.Peek();
    if (c == '#')
        return SkipComment();
    if (c == '\n')
        return m_in.Get() == '\n';
    std::string word;
    // The longest words that can begin a line, "source" and "target", have six letters. A line
    // that begins with a blank gives an empty word, which matches nothing below and is refused.
    if (!Word(word, 6))
        return false;
    if (word == "source" || word == "target")
        return FileLine(word);
    // The value of each enumerator is the character that stands for it in the patch.
    for (const EPatchEntry kind : {EPatchEntry::Change, EPatchEntry::Remove, EPatchEntry::Insert})
        if (word == std::string(1, static_cast<char>(kind)))
            return Entry(kind);
    return Bad("\"" + word + "\" is no entry (\"!\", \"-\" or \"+\") and no \"source\" or \"target\" line");
}

bool CKivReader::DeliverFiles()
{
    const bool bDelivered = m_bReverse ? m_sink.Files(m_target, m_source) : m_sink.Files(m_source, m_target);
    return bDelivered || Stop();
}

bool CKivReader::Finish()
{
    m_nLine = m_in.Line();
    if (!m_bSource || !m_bTarget)
        return Bad("the \"source\" or the \"target\" line is missing");
    // A patch without entries is valid: its files are delivered here instead of before the first
    // entry.
    if (!m_bEntries && !DeliverFiles())
        return false;
    // What follows the last entry must be equal in both files, hence equally long. Sizes of 100
    // and 98 with ends at 40 and 38 leave 60 each. Neither subtraction can wrap, as Begin and
    // Bytes keep the ends within the sizes.
    if (m_source.nSize - m_nSourceEnd != m_target.nSize - m_nTargetEnd)
        return Bad("the sizes do not fit the entries: " + std::to_string(m_source.nSize - m_nSourceEnd) +
                   " bytes of the source after the last entry, " +
                   std::to_string(m_target.nSize - m_nTargetEnd) + " of the target");
    return m_sink.Finish() || Stop();
}

CPatchReadEnd CKivReader::Read()
{
    if (!FirstLine())
        return m_end;
    while (m_in.Peek() >= 0)
        if (!Line())
            return m_end;
    // Peek is negative for a failed read as well as for the end, so the two are told apart here,
    // before Finish could take a partly read patch for a whole one. Bad supplies the text.
    if (m_in.Failed())
    {
        Bad(std::string());
        return m_end;
    }
    Finish();
    return m_end;
}
} // namespace

CPatchReadEnd ReadKivPatch(CPatchInput& in, bool bReverse, IPatchSink& sink)
{
    CKivReader reader(in, bReverse, sink);
    return reader.Read();
}

// Compares the beginning only; the line feed after it is checked by the reader itself.
bool IsKivPatch(std::string_view start)
{
    return start.substr(0, kFirstLine.size()) == kFirstLine;
}
