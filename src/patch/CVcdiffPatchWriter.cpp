/*
 * Builds a VCDIFF patch from differences that arrive in ascending order. EqualTo works out the
 * equal stretch before each difference from the two positions and hands it to Copy; differing
 * bytes go to Add. Both collect pieces for the current window, and FlushWindow has Encode turn
 * them into instructions and writes the window out when it is full or its copies would span too
 * much source. Begin must come first, and End last, as it copies the final stretch and writes the
 * last window.
 */
#include "patch/CVcdiffPatchWriter.h"

#include "patch/CVcdiffCodeTable.h"
#include "patch/VcdiffFormat.h"
#include "platform/CReadFile.h"
#include "platform/CReportFile.h"

#include <algorithm>

namespace
{
// Bytes read from a file at a time.
constexpr std::size_t kPiece = 1 << 20;

} // namespace

bool CVcdiffPatchWriter::Begin(const CPatchFile& source, const CPatchFile& target, std::string_view,
                               std::string_view)
{
    // Kept for End, which needs both sizes to find the last equal stretch.
    m_source = source;
    m_targetFile = target;
    m_file.Text() += kVcdiffMagic;
    m_file.Text() += static_cast<char>(kVcdiffVersion);
    m_file.Text() += '\0'; // no secondary compressor, the default code table, no application header
    return m_file.EndPiece() || FailWrite();
}

bool CVcdiffPatchWriter::EqualTo(std::uint64_t x, std::uint64_t y)
{
    // Between two entries both files must advance equally far. From source 10 and target 12, an
    // entry at 15 and 17 gives a copy of 5; one at 15 and 16 fails, as 5 is not 4. The first two
    // tests keep the subtractions from wrapping.
    if (x < m_nSourceAt || y < m_nTargetAt || x - m_nSourceAt != y - m_nTargetAt)
        return Fail("the entries do not follow on at " + Address(x) + " of the first file");
    const std::uint64_t length = x - m_nSourceAt;
    return length == 0 || Copy(m_nSourceAt, length);
}

bool CVcdiffPatchWriter::Change(std::uint64_t x, std::uint64_t y, std::uint8_t, std::uint8_t newByte)
{
    if (!EqualTo(x, y))
        return false;
    const char byte = static_cast<char>(newByte);
    // Passes over the replaced source byte; Add moves the target position.
    m_nSourceAt = x + 1;
    return Add(std::string_view(&byte, 1));
}

bool CVcdiffPatchWriter::Gap(EPatchEntry kind, std::uint64_t x, std::uint64_t y, std::uint64_t length,
                             const CReadFile& file)
{
    if (!EqualTo(x, y))
        return false;
    if (kind == EPatchEntry::Remove)
    {
        // Removed bytes need no instruction: the next copy simply starts further on in the source.
        m_nSourceAt = x + length;
        return true;
    }
    // Any other kind adds the length bytes that stand at y in the given file.
    return ReadPieces(file, y, length, kPiece,
                      [this](std::uint64_t, std::string_view bytes) { return Add(bytes); });
}

bool CVcdiffPatchWriter::Copy(std::uint64_t at, std::uint64_t length)
{
    // Set at once, since the loop below uses up at and length.
    m_nSourceAt = at + length;
    while (length != 0)
    {
        // EqualTo refuses to go back in the source, so the window's first copy has its lowest
        // address and is enough to measure the span.
        const auto first =
            std::find_if(m_pieces.begin(), m_pieces.end(), [](const CPiece& p) { return p.bCopy; });
        // Measured with the most that this turn could take. With a first copy at 0, 1 MiB at 70
        // MiB would span 71 MiB, over the 64 allowed, so the window is flushed and the next
        // segment starts at this copy.
        const bool bSpanTooLong =
            first != m_pieces.end() && at + std::min(length, kWindow) - first->nAt > kMaxSegment;
        if ((m_nWindowLength == kWindow || bSpanTooLong) && !FlushWindow())
            return false;
        // At least 1, as a full window was flushed above. A copy of 20 MiB into an empty window
        // becomes 8, 8 and 4.
        const std::uint64_t take = std::min(length, kWindow - m_nWindowLength);
        m_pieces.push_back({true, at, take});
        m_nWindowLength += take;
        m_nTargetAt += take;
        at += take;
        length -= take;
    }
    return true;
}

bool CVcdiffPatchWriter::Add(std::string_view bytes)
{
    while (!bytes.empty())
    {
        if (m_nWindowLength == kWindow && !FlushWindow())
            return false;
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), kWindow - m_nWindowLength));
        // Joining neighbouring adds gives one instruction for a row of changed bytes, and means
        // that the piece after an add is a copy, which Encode relies on.
        if (!m_pieces.empty() && !m_pieces.back().bCopy)
            m_pieces.back().nLength += take;
        else
            m_pieces.push_back({false, m_strData.size(), take});
        m_strData += bytes.substr(0, take);
        m_nWindowLength += take;
        m_nTargetAt += take;
        bytes.remove_prefix(take);
    }
    return true;
}

// The instructions of the window's pieces: an add of up to 4 bytes and the copy after it share a code
// where the table has one.
void CVcdiffPatchWriter::Encode(std::uint64_t segmentStart, std::uint64_t segmentLength,
                                std::string& instructions, std::string& addresses)
{
    const CVcdiffCodeTable& table = CVcdiffCodeTable::Default();
    // The decoder resets its cache at each window too; the two must go through the same states.
    m_cache.Reset();
    std::uint64_t position = 0; // in the target window
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
    {
        const CPiece& piece = m_pieces[i];
        if (!piece.bCopy && i + 1 < m_pieces.size())
        {
            const CPiece& copy = m_pieces[i + 1];
            std::string address;
            // The copy starts after the add, so the add's length counts towards its position.
            const std::uint64_t here = segmentLength + position + piece.nLength;
            // Encode changes the cache, and the mode it picks decides whether a shared code
            // exists. If there is none, the old state comes back; otherwise the copy, encoded
            // again on the next turn, would enter the cache twice.
            CVcdiffAddressCache saved = m_cache;
            const std::uint8_t mode = m_cache.Encode(copy.nAt - segmentStart, here, address);
            // An add of 2 and a copy of 5 in mode 0 give 163 + 3 + 1 = 167.
            const int code = table.AddCopyCode(piece.nLength, copy.nLength, mode);
            if (code >= 0)
            {
                instructions += static_cast<char>(code);
                addresses += address;
                position += piece.nLength + copy.nLength;
                // The copy is done with its add.
                ++i;
                continue;
            }
            m_cache = saved;
        }
        if (piece.bCopy)
        {
            const std::uint8_t mode =
                m_cache.Encode(piece.nAt - segmentStart, segmentLength + position, addresses);
            const std::uint8_t code = table.CopyCode(piece.nLength, mode);
            instructions += static_cast<char>(code);
            // The table has no code for this size, so it follows the code: a copy of 10 in mode 0
            // is code 26 alone, one of 20 is code 19 and then the size.
            if (table[code].nFirstSize == 0)
                AppendVarint(instructions, piece.nLength);
        }
        else
        {
            const std::uint8_t code = table.AddCode(piece.nLength);
            instructions += static_cast<char>(code);
            // An add of 17 is code 18 alone; one of 18 is code 1 and then the size.
            if (table[code].nFirstSize == 0)
                AppendVarint(instructions, piece.nLength);
        }
        position += piece.nLength;
    }
}

bool CVcdiffPatchWriter::FlushWindow()
{
    // Reached from End when the target is empty, which gives a patch without windows.
    if (m_pieces.empty())
        return true;
    std::uint64_t segmentStart = 0;
    std::uint64_t segmentEnd = 0;
    bool bCopies = false;
    for (const CPiece& piece : m_pieces)
        if (piece.bCopy)
        {
            // The segment runs from the lowest copied byte to the highest, with any unused source
            // bytes between them.
            segmentStart = bCopies ? std::min(segmentStart, piece.nAt) : piece.nAt;
            segmentEnd = std::max(segmentEnd, piece.nAt + piece.nLength);
            bCopies = true;
        }
    std::uint32_t adler = 1;
    // The pieces hold source addresses for copies and not their bytes, so the checksum is taken
    // from the target file. Adler-32 starts at 1 and is carried from piece to piece.
    if (!ReadPieces(m_target, m_nWindowStart, m_nWindowLength, kPiece,
                    [&adler](std::uint64_t, std::string_view bytes)
                    {
                        adler = Adler32(adler, bytes);
                        return true;
                    }))
        return false;
    const std::uint64_t segmentLength = segmentEnd - segmentStart;
    std::string instructions;
    std::string addresses;
    // Must come before the lengths are written, since they stand ahead of the sections.
    Encode(segmentStart, segmentLength, instructions, addresses);
    std::string delta;
    AppendVarint(delta, m_nWindowLength);
    delta += '\0'; // no section is compressed
    AppendVarint(delta, m_strData.size());
    AppendVarint(delta, instructions.size());
    AppendVarint(delta, addresses.size());
    // Most significant byte first, as the decoder puts it together.
    for (int shift = 24; shift >= 0; shift -= 8)
        delta += static_cast<char>(adler >> shift & 0xFF);
    std::string& text = m_file.Text();
    text += static_cast<char>((bCopies ? kVcdSource : 0) | kVcdAdler32);
    // The segment's fields may stand here only when the indicator has kVcdSource.
    if (bCopies)
    {
        AppendVarint(text, segmentLength);
        AppendVarint(text, segmentStart);
    }
    // Counts everything after this integer: the lengths, indicator and checksum in delta, then the
    // three sections.
    AppendVarint(text, delta.size() + m_strData.size() + instructions.size() + addresses.size());
    text += delta;
    text += m_strData;
    text += instructions;
    text += addresses;
    // Moved before the length is cleared, so that start plus length stays equal to m_nTargetAt.
    m_nWindowStart += m_nWindowLength;
    m_nWindowLength = 0;
    m_pieces.clear();
    m_strData.clear();
    return m_file.EndPiece() || FailWrite();
}

bool CVcdiffPatchWriter::End()
{
    // The stretch up to both ends is copied first, which also fails if the entries leave tails of
    // different lengths; then the last window is written and the file flushed.
    return EqualTo(m_source.nSize, m_targetFile.nSize) && FlushWindow() && (m_file.Flush() || FailWrite());
}
