/*
 * Turns a VCDIFF patch back into the target file, one window at a time. Decode checks the header
 * and then has Window read a whole delta encoding into memory, cut it into its three sections and
 * run the instructions, which build the window's target in m_strTarget. That string is written to
 * the output when the window is complete, since a later window may copy from what was written. Bad
 * patches, failed reads or writes and conflicts are gathered in m_end; a step that returns false
 * ends the decoding, while a conflict leaves it running.
 */
#include "patch/CVcdiffDecoder.h"

#include "patch/CPatchInput.h"
#include "patch/CVcdiffCodeTable.h"
#include "patch/VcdiffFormat.h"
#include "platform/CReadFile.h"
#include "platform/CopyFile.h"
#include "platform/FileCalls.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace
{
// Bytes read at a time when the application header is passed over, so that its declared length
// costs no memory.
constexpr std::size_t kSkipPiece = 1 << 12;

// Eight upper-case hexadecimal digits with leading zeros: 0x1A2B gives 00001A2B.
std::string Hex8(std::uint32_t value)
{
    // Eight digits and the terminating null.
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIX32, value);
    return text;
}

// One section of a window's delta encoding, read in order.
struct CSection
{
    // A view into the window's delta string, which must outlive the section.
    std::string_view bytes;
    // Stays at or below bytes.size(), so the subtraction in Take cannot wrap.
    std::size_t nAt = 0;

    bool Byte(std::uint8_t& value)
    {
        if (nAt == bytes.size())
            return false;
        value = static_cast<std::uint8_t>(bytes[nAt++]);
        return true;
    }
    // An integer of at most 63 bits.
    bool Varint(std::uint64_t& value)
    {
        value = 0;
        // Seven bits a byte, most significant first, the high bit set on all but the last: 0x81
        // 0x00 gives 1 << 7 | 0 = 128. Nine bytes make 63 bits, so the shift loses nothing; a
        // ninth byte that still has its high bit set is refused.
        for (int digits = 0; digits < 9; ++digits)
        {
            std::uint8_t byte = 0;
            if (!Byte(byte))
                return false;
            value = value << 7 | (byte & 0x7F);
            if ((byte & 0x80) == 0)
                return true;
        }
        return false;
    }
    bool Take(std::uint64_t count, std::string_view& out)
    {
        // Compared with what is left rather than as nAt + count, which a huge count from the patch
        // could overflow.
        if (count > bytes.size() - nAt)
            return false;
        out = bytes.substr(nAt, static_cast<std::size_t>(count));
        nAt += static_cast<std::size_t>(count);
        return true;
    }
    bool Done() const { return nAt == bytes.size(); }
};

// Holds references to the input, the source and the watch, so it must not outlive the call that
// made it. The segment fields and m_strTarget describe the current window and are set anew by
// Window; m_nWritten and m_end carry over from window to window.
class CDecoder
{
public:
    CDecoder(CPatchInput& in, std::uint64_t patchSize, const CReadFile& source, int out,
             const CForwardReader::CWatch& watch)
        : m_in(in), m_nPatchSize(patchSize), m_source(source), m_out(out), m_watch(watch)
    {
        m_end.check.bHashes = false;
        m_end.check.bNewBytesThere = false;
        // The decoded result is a new file: it replaces the file, however few bytes it changes.
        m_end.check.bInPlace = false;
        m_end.check.nFileSize = source.Size();
    }

    CVcdiffEnd Decode();

private:
    // The steps below return false once m_end holds the reason, so a caller passes the false on
    // without adding to it.
    bool Header();
    bool Window();
    bool Instructions(CSection& data, CSection& instructions, CSection& addresses);
    bool Execute(EVcdiffInstruction instruction, std::uint64_t size, std::uint8_t mode, CSection& data,
                 CSection& addresses);
    bool CopyBytes(std::uint64_t address, std::uint64_t size);
    bool ReadSegment(std::uint64_t at, char* out, std::size_t count);
    bool PatchVarint(std::uint64_t& value, const char* what);
    bool PatchByte(std::uint8_t& value);
    bool Skip(std::uint64_t count);
    bool Write(std::string_view bytes);
    void Conflict(std::uint64_t address, std::string expected, std::string found);
    // Records where and why the patch is bad. A failed read of the patch looks like an early end
    // to the callers, so m_in.Failed() is asked first and its message replaces theirs. Returns
    // false so that a caller can return the call itself.
    bool Bad(std::uint64_t at, std::string text)
    {
        m_end.error = CPatchError{"offset " + std::to_string(at),
                                  m_in.Failed() ? "the patch could not be read" : std::move(text)};
        return false;
    }
    // For failures of the source or the output, which are not the patch's fault and so have no
    // place in it.
    bool Failed(std::string why)
    {
        m_end.strFailure = std::move(why);
        return false;
    }

    CPatchInput& m_in;
    std::uint64_t m_nPatchSize;
    const CReadFile& m_source;
    int m_out;
    const CForwardReader::CWatch& m_watch;
    CVcdiffEnd m_end;
    CVcdiffAddressCache m_cache;
    // Bytes of the target written so far; it also bounds what a window may copy from the target.
    std::uint64_t m_nWritten = 0;
    // The window being decoded.
    std::uint64_t m_nWindowAt = 0; // its offset in the patch
    bool m_bFromTarget = false;
    std::uint64_t m_nSegmentPosition = 0;
    // Copy addresses below this length lie in the segment; those from it on lie in the window's
    // own target.
    std::uint64_t m_nSegmentLength = 0;
    // The window's target as made so far; its size is where the next instruction writes.
    std::string m_strTarget;
    std::uint64_t m_nTargetLength = 0;
};

// False at the end of the patch or on a failed read; value then holds nothing of use.
bool CDecoder::PatchByte(std::uint8_t& value)
{
    const int c = m_in.Get();
    value = static_cast<std::uint8_t>(c);
    return c >= 0;
}

bool CDecoder::PatchVarint(std::uint64_t& value, const char* what)
{
    // Taken before the first byte, so that an error points at the start of the integer.
    const std::uint64_t at = m_in.Offset();
    value = 0;
    // The same encoding as CSection::Varint, read from the patch itself because the window's delta
    // encoding is not in memory yet.
    for (int digits = 0; digits < 9; ++digits)
    {
        std::uint8_t byte = 0;
        if (!PatchByte(byte))
            return Bad(at, std::string("the patch is truncated: it ends inside ") + what);
        value = value << 7 | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            return true;
    }
    return Bad(at, std::string(what) + " is no integer of at most 63 bits");
}

bool CDecoder::Skip(std::uint64_t count)
{
    char piece[kSkipPiece];
    while (count != 0)
    {
        const std::size_t take = count < kSkipPiece ? static_cast<std::size_t>(count) : kSkipPiece;
        if (m_in.Take(piece, take) != take)
            return false;
        count -= take;
    }
    return true;
}

bool CDecoder::Header()
{
    char magic[4];
    if (m_in.Take(magic, 4) != 4 || std::string_view(magic, 3) != kVcdiffMagic)
        return Bad(0, "not a VCDIFF patch");
    // Tested apart from the magic, so that a VCDIFF patch of another version gets its own message.
    if (static_cast<std::uint8_t>(magic[3]) != kVcdiffVersion)
        return Bad(3, "VCDIFF version " + std::to_string(static_cast<unsigned char>(magic[3])) +
                          " is not supported: make the patch with xdelta3 -S none");
    std::uint8_t indicator = 0;
    if (!PatchByte(indicator))
        return Bad(4, "the patch is truncated: it ends inside its header");
    if (indicator & kVcdDecompress)
        return Bad(4, "secondary compression is not supported: make the patch with xdelta3 -S none");
    if (indicator & kVcdCodeTable)
        return Bad(4,
                   "an application-defined code table is not supported: make the patch with xdelta3 -S none");
    // An unknown bit may announce fields that this code would then take for the first window, so
    // it is refused.
    if (indicator & ~(kVcdDecompress | kVcdCodeTable | kVcdAppHeader))
        return Bad(4, "the header's indicator has bits that VCDIFF does not define");
    if (indicator & kVcdAppHeader)
    {
        std::uint64_t length = 0;
        if (!PatchVarint(length, "the application header's length"))
            return false;
        // The length starts at offset 5, after the four bytes of magic and version and the
        // indicator. Checking it against the rest of the patch first avoids reading to the end for
        // a length that cannot fit.
        if (length > m_nPatchSize - m_in.Offset() || !Skip(length))
            return Bad(5, "the patch is truncated: it ends inside its application header");
    }
    return true;
}

void CDecoder::Conflict(std::uint64_t address, std::string expected, std::string found)
{
    // Counts past the listed ones too: the old value is compared, so exactly kListedConflicts are
    // kept while nConflicts goes on to the full number.
    if (m_end.check.nConflicts++ < CPatchCheck::kListedConflicts)
        m_end.check.conflicts.push_back({address, std::move(expected), std::move(found), m_nWindowAt});
}

bool CDecoder::Window()
{
    m_nWindowAt = m_in.Offset();
    std::uint8_t indicator = 0;
    // The result needs no check, since Decode has peeked at this byte before calling.
    PatchByte(indicator);
    if (indicator & ~(kVcdSource | kVcdTarget | kVcdAdler32))
        return Bad(m_nWindowAt, "the window's indicator has bits that VCDIFF does not define");
    if ((indicator & kVcdSource) && (indicator & kVcdTarget))
        return Bad(m_nWindowAt, "the window copies from both the source and the target");
    m_bFromTarget = indicator & kVcdTarget;
    // A window without a segment has addresses that begin at its own target; lengths left from the
    // window before would shift them.
    m_nSegmentLength = 0;
    m_nSegmentPosition = 0;
    if ((indicator & (kVcdSource | kVcdTarget)) &&
        (!PatchVarint(m_nSegmentLength, "the source segment's length") ||
         !PatchVarint(m_nSegmentPosition, "the source segment's position")))
        return false;
    std::uint64_t deltaLength = 0;
    if (!PatchVarint(deltaLength, "the delta encoding's length"))
        return false;
    const std::uint64_t deltaAt = m_in.Offset();
    // Both limits are tested before the string is allocated, so a false length in the patch cannot
    // demand the memory.
    if (deltaLength > m_nPatchSize - deltaAt)
        return Bad(deltaAt, "the patch is truncated: the window declares " + std::to_string(deltaLength) +
                                " bytes of delta encoding");
    if (deltaLength > kVcdiffMaxDelta)
        return Bad(deltaAt, "the window declares " + std::to_string(deltaLength) +
                                " bytes of delta encoding: Kiv takes at most 64 MiB");
    std::string delta(static_cast<std::size_t>(deltaLength), '\0');
    if (m_in.Take(delta.data(), delta.size()) != delta.size())
        return Bad(deltaAt, "the patch is truncated: it ends inside a window");
    CSection head{delta};
    std::uint8_t deltaIndicator = 0;
    std::uint64_t lengths[3] = {};
    // The order is fixed by the format: the target's length, the indicator, then the lengths of
    // the data, instructions and addresses sections.
    if (!head.Varint(m_nTargetLength) || !head.Byte(deltaIndicator) || !head.Varint(lengths[0]) ||
        !head.Varint(lengths[1]) || !head.Varint(lengths[2]))
        return Bad(deltaAt, "the window's delta encoding is cut short");
    // Tested before m_strTarget reserves this much.
    if (m_nTargetLength > kVcdiffMaxWindow)
        return Bad(deltaAt, "the window declares a target of " + std::to_string(m_nTargetLength) +
                                " bytes: Kiv takes at most 16 MiB");
    if (deltaIndicator != 0)
        return Bad(deltaAt, "secondary compression is not supported: make the patch with xdelta3 -S none");
    std::string_view checksum;
    // The four checksum bytes stand between the lengths and the sections, so they must be taken
    // before the sections are cut.
    if ((indicator & kVcdAdler32) && !head.Take(4, checksum))
        return Bad(deltaAt, "the window's checksum is cut short");
    std::string_view sections[3];
    for (int i = 0; i < 3; ++i)
        if (!head.Take(lengths[i], sections[i]))
            return Bad(deltaAt, "the sections are longer than the window's delta encoding");
    // The sections must fill the delta encoding exactly; bytes left over mean that the lengths
    // disagree.
    if (!head.Done())
        return Bad(deltaAt, "the sections are shorter than the window's delta encoding");
    const std::uint64_t sourceEnd = m_bFromTarget ? m_nWritten : m_source.Size();
    // Counted before the segment is checked, so a window that ends as a conflict is an entry too.
    ++m_end.check.nEntries;
    // The first test keeps the subtraction from wrapping. With a source of 100 bytes, position 90
    // and length 20, 20 > 10 makes a conflict that names source bytes up to 110.
    if (m_nSegmentPosition > sourceEnd || m_nSegmentLength > sourceEnd - m_nSegmentPosition)
    {
        // The output is made by this patch alone, so a segment past it is a bad patch, whereas one
        // past the source may just mean the wrong file.
        if (m_bFromTarget)
            return Bad(m_nWindowAt, "the window copies from target bytes not made yet");
        Conflict(m_nWritten, "source bytes up to " + std::to_string(m_nSegmentPosition + m_nSegmentLength),
                 std::string());
        // Nothing is written for this window, and m_nWritten stays; returning true lets the
        // windows after it be checked as well.
        return true;
    }
    m_strTarget.clear();
    m_strTarget.reserve(static_cast<std::size_t>(m_nTargetLength));
    CSection data{sections[0]};
    CSection instructions{sections[1]};
    CSection addresses{sections[2]};
    if (!Instructions(data, instructions, addresses))
        return false;
    if (!checksum.empty())
    {
        std::uint32_t expected = 0;
        // Most significant byte first.
        for (const char c : checksum)
            expected = expected << 8 | static_cast<unsigned char>(c);
        const std::uint32_t found = Adler32(1, m_strTarget);
        // A conflict and not an error: the window is written all the same, so later windows keep
        // their offsets in the target.
        if (found != expected)
            Conflict(m_nWritten, "Adler-32 " + Hex8(expected), "Adler-32 " + Hex8(found));
    }
    return Write(m_strTarget);
}

bool CDecoder::Instructions(CSection& data, CSection& instructions, CSection& addresses)
{
    const CVcdiffCodeTable& table = CVcdiffCodeTable::Default();
    // The caches start afresh with each window, as on the encoding side; entries kept from the
    // last window would decode to wrong addresses.
    m_cache.Reset();
    while (!instructions.Done())
    {
        std::uint8_t code = 0;
        instructions.Byte(code);
        const CVcdiffCode& entry = table[code];
        // One code can hold two instructions: code 163 is an add of 1 byte and then a copy of 4 in
        // mode 0. They run in this order, and the copy's address counts the byte just added.
        const struct
        {
            EVcdiffInstruction e;
            std::uint8_t nSize;
            std::uint8_t nMode;
        } both[] = {{entry.eFirst, entry.nFirstSize, entry.nFirstMode},
                    {entry.eSecond, entry.nSecondSize, entry.nSecondMode}};
        for (const auto& one : both)
        {
            if (one.e == EVcdiffInstruction::Noop)
                continue;
            std::uint64_t size = one.nSize;
            // A size of 0 in the table means that it follows in the instructions section. If it is
            // 0 there too, the next test refuses it.
            if (size == 0 && !instructions.Varint(size))
                return Bad(m_nWindowAt, "an instruction's size is cut short");
            // m_strTarget never grows past m_nTargetLength because of this test, so the
            // subtraction cannot wrap. With 8 of 10 bytes made, a size of 3 is refused as 3 > 2.
            if (size == 0 || size > m_nTargetLength - m_strTarget.size())
                return Bad(m_nWindowAt, "an instruction of " + std::to_string(size) +
                                            " bytes does not fit the window's target");
            if (!Execute(one.e, size, one.nMode, data, addresses))
                return false;
        }
    }
    // All three must come out even: a short target, unused data or unused addresses mean that the
    // patch contradicts itself.
    if (m_strTarget.size() != m_nTargetLength || !data.Done() || !addresses.Done())
        return Bad(m_nWindowAt, "the instructions do not make the window's target of its data and addresses");
    return true;
}

bool CDecoder::Execute(EVcdiffInstruction instruction, std::uint64_t size, std::uint8_t mode, CSection& data,
                       CSection& addresses)
{
    std::string_view bytes;
    switch (instruction)
    {
    case EVcdiffInstruction::Add:
        if (!data.Take(size, bytes))
            return Bad(m_nWindowAt, "an add runs past the data section");
        m_strTarget += bytes;
        // Adds and runs count as changed bytes; copies do not.
        m_end.check.nChangedBytes += size;
        return true;
    case EVcdiffInstruction::Run:
        // A run takes a single byte from the data, whatever its size.
        if (!data.Take(1, bytes))
            return Bad(m_nWindowAt, "a run runs past the data section");
        m_strTarget.append(static_cast<std::size_t>(size), bytes[0]);
        m_end.check.nChangedBytes += size;
        return true;
    case EVcdiffInstruction::Copy:
    // Instructions skips Noop, so only a copy goes on below the switch.
    case EVcdiffInstruction::Noop:
        break;
    }
    std::uint64_t value = 0;
    std::uint8_t byte = 0;
    // A same mode has its address in one plain byte, the other modes in a variable-length integer.
    const bool bRead = CVcdiffAddressCache::IsSameMode(mode) ? (addresses.Byte(byte) && (value = byte, true))
                                                             : addresses.Varint(value);
    std::uint64_t address = 0;
    // The address of the next target byte, with segment and target counted as one space. CopyBytes
    // needs an address below it, or it would read target bytes not made yet.
    const std::uint64_t here = m_nSegmentLength + m_strTarget.size();
    if (!bRead || !m_cache.Decode(mode, value, here, address))
        return Bad(m_nWindowAt, "a copy's address is cut short or lies past where the copy goes");
    return CopyBytes(address, size);
}

// From the source segment as far as the copy lies in it, then from the target window made so far (which
// the copy may be making as it goes).
bool CDecoder::CopyBytes(std::uint64_t address, std::uint64_t size)
{
    if (address < m_nSegmentLength)
    {
        // With a segment of 10 bytes, an empty target, address 8 and size 5, two bytes come from
        // the segment, say "ab"; address is then 10 and size 3.
        const std::uint64_t count = std::min(size, m_nSegmentLength - address);
        const std::size_t at = m_strTarget.size();
        m_strTarget.resize(at + static_cast<std::size_t>(count));
        if (!ReadSegment(m_nSegmentPosition + address, m_strTarget.data() + at,
                         static_cast<std::size_t>(count)))
            return false;
        address += count;
        size -= count;
    }
    // Byte by byte, because the copy may read what it has just made: in the example from is 0, and
    // "ab" grows to "ababa". A block copy would read past the end of the string. When size is
    // already 0, from is not used.
    for (std::uint64_t from = address - m_nSegmentLength; size != 0; --size)
        m_strTarget += m_strTarget[static_cast<std::size_t>(from++)];
    return true;
}

bool CDecoder::ReadSegment(std::uint64_t at, char* out, std::size_t count)
{
    if (!m_bFromTarget)
    {
        // Window has checked that the segment lies within the source's size, so a short read is a
        // failure and not a conflict.
        if (m_source.Read(at, out, count) != static_cast<std::int64_t>(count))
            return Failed("the file to patch could not be read");
        return true;
    }
    for (std::size_t done = 0; done < count;)
    {
        // Reads at a given offset and leaves the descriptor's own position alone, which Write
        // relies on to append.
        const ssize_t n = FileCall::Pread(m_out, out + done, count - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 sets no errno, so EIO stands in for it.
        if (n <= 0)
            return Failed("the result could not be read back: " + ErrorText(n < 0 ? errno : EIO));
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool CDecoder::Write(std::string_view bytes)
{
    while (!bytes.empty())
    {
        const ssize_t n = FileCall::Write(m_out, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Failed("the result could not be written: " + ErrorText(n < 0 ? errno : EIO));
        // Counts what was accepted, as a write may take less than it was given; the loop goes on
        // with the rest.
        m_nWritten += static_cast<std::uint64_t>(n);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

CVcdiffEnd CDecoder::Decode()
{
    if (!Header())
        return m_end;
    // Windows have no count in the header, so they go on to the end of the input. A patch with a
    // header alone gives an empty result.
    while (m_in.Peek() >= 0)
    {
        if (!Window())
            return m_end;
        // Asked between windows, when the output ends at a whole window.
        if (m_watch && !m_watch(m_in.Offset(), m_nPatchSize))
        {
            m_end.bStopped = true;
            return m_end;
        }
    }
    // Peek gives a negative value at the end and on a failed read alike; this tells them apart.
    // The text is empty because Bad puts its own message there when the input has failed.
    if (m_in.Failed())
        Bad(m_in.Offset(), std::string());
    return m_end;
}
} // namespace

CVcdiffEnd DecodeVcdiff(CPatchInput& in, std::uint64_t patchSize, const CReadFile& source, int out,
                        const CForwardReader::CWatch& watch)
{
    CDecoder decoder(in, patchSize, source, out, watch);
    return decoder.Decode();
}

bool IsVcdiffPatch(std::string_view start)
{
    // substr shortens itself to what is there, so a start of fewer bytes than the magic compares
    // unequal. The version is left to the header check, which names it in its message.
    return start.substr(0, kVcdiffMagic.size()) == kVcdiffMagic;
}
