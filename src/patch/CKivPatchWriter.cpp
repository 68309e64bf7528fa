/*
 * Turns the differences handed to it into the lines of a text patch. Changed bytes gather in a
 * pending run, which FlushRun writes as one line; Gap and End flush that run first, so the lines
 * keep the order of the calls. Begin must come before the entries, since it notes the offsets at
 * which PutHashes later overwrites the hashes. A failed write makes the call return false.
 */
#include "patch/CKivPatchWriter.h"

#include "platform/CReadFile.h"
#include "platform/CReportFile.h"
#include "platform/FileCalls.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace
{
// Bytes of a gap read at a time. They double as digits, so a full piece adds 128 KiB of text
// before EndPiece.
constexpr std::size_t kGapPiece = 1 << 16;

std::string Hex(std::uint64_t value)
{
    // The largest 64-bit value takes 16 digits; the last place is for the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%" PRIX64, value);
    return text;
}

// A name on a comment line: a line break in it would end the comment.
std::string CommentText(std::string_view name)
{
    std::string text(name);
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = '?';
    return text;
}
} // namespace

void AppendHexBytes(std::string& out, std::string_view bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (const char c : bytes)
    {
        // A plain char may be negative and would give a negative index. 0xAF splits into 10 and
        // 15, which gives "AF".
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
}

bool CKivPatchWriter::Begin(const CPatchFile& source, const CPatchFile& target, std::string_view firstName,
                            std::string_view secondName)
{
    std::string header = "kiv-patch 1\n# first: " + CommentText(firstName) +
                         "\n# second: " + CommentText(secondName) + "\nsource " +
                         std::to_string(source.nSize) + " ";
    // Counted from the header's start, so it is an offset in the patch only if nothing was written
    // before the header.
    m_nSourceHashAt = header.size();
    header += source.strSha256 + "\ntarget " + std::to_string(target.nSize) + " ";
    m_nTargetHashAt = header.size();
    header += target.strSha256 + "\n";
    m_file.Text() += header;
    return m_file.EndPiece() || FailWrite();
}

bool CKivPatchWriter::PutHashes(int fd, const std::string& source, const std::string& target)
{
    // Nothing is moved to make room: a hash must be as long as the one given to Begin, or it would
    // run into the next line or leave old digits behind.
    for (const auto& [at, hash] : {std::pair(m_nSourceHashAt, &source), std::pair(m_nTargetHashAt, &target)})
        for (std::size_t done = 0; done < hash->size();)
        {
            const ssize_t n =
                FileCall::Pwrite(fd, hash->data() + done, hash->size() - done, static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR)
                continue;
            // A write of zero bytes sets no errno, so it is given EIO here; trying again could
            // loop without end.
            if (n <= 0)
                return Fail(std::strerror(n < 0 ? errno : EIO));
            done += static_cast<std::size_t>(n);
        }
    return true;
}

bool CKivPatchWriter::Change(std::uint64_t x, std::uint64_t y, std::uint8_t oldByte, std::uint8_t newByte)
{
    const std::uint64_t length = m_strRunOld.size();
    // Both addresses must follow on. After 3 bytes from source 10 and target 20, the pair 13 and
    // 23 joins the run, while 13 and 24 starts a new one.
    const bool bFollows = length != 0 && x == m_nRunSource + length && y == m_nRunTarget + length;
    if (!bFollows || length == kMaxRunBytes)
    {
        if (!FlushRun())
            return false;
        m_nRunSource = x;
        m_nRunTarget = y;
    }
    m_strRunOld += static_cast<char>(oldByte);
    m_strRunNew += static_cast<char>(newByte);
    return true;
}

bool CKivPatchWriter::FlushRun()
{
    // An empty run is normal, as at the first change or at two gaps in a row.
    if (m_strRunOld.empty())
        return true;
    std::string& text = m_file.Text();
    text += "! " + Hex(m_nRunSource) + " " + Hex(m_nRunTarget) + " ";
    AppendHexBytes(text, m_strRunOld);
    text += ' ';
    AppendHexBytes(text, m_strRunNew);
    text += '\n';
    m_strRunOld.clear();
    m_strRunNew.clear();
    return m_file.EndPiece() || FailWrite();
}

bool CKivPatchWriter::Gap(EPatchEntry kind, std::uint64_t x, std::uint64_t y, std::uint64_t length,
                          const CReadFile& file)
{
    if (!FlushRun())
        return false;
    m_file.Text() += std::string(1, static_cast<char>(kind)) + " " + Hex(x) + " " + Hex(y) + " ";
    const bool bRead = ReadPieces(file, kind == EPatchEntry::Remove ? x : y, length, kGapPiece,
                                  [this](std::uint64_t, std::string_view bytes)
                                  {
                                      AppendHexBytes(m_file.Text(), bytes);
                                      return m_file.EndPiece() || FailWrite();
                                  });
    if (!bRead)
        return false;
    m_file.Text() += '\n';
    return m_file.EndPiece() || FailWrite();
}

bool CKivPatchWriter::End()
{
    return FlushRun() && (m_file.Flush() || FailWrite());
}
