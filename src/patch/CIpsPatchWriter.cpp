#include "patch/CIpsPatchWriter.h"

#include "patch/IpsFormat.h"
#include "platform/CReadFile.h"
#include "platform/CReportFile.h"

#include <algorithm>

namespace
{
// Equal bytes worth a run-length record of 8 bytes rather than their place in a record of bytes.
constexpr std::size_t kShortestRun = 9;
constexpr std::size_t kRunLimit = 1 << 20;
constexpr std::size_t kPiece = 1 << 16;

void AppendBigEndian(std::string& out, std::uint64_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift & 0xFF);
}
} // namespace

bool CIpsPatchWriter::Begin(const CPatchFile& source, const CPatchFile& target, std::string_view,
                            std::string_view)
{
    m_source = source;
    m_targetFile = target;
    m_file.Text() += kIpsHeader;
    return m_file.EndPiece() || FailWrite();
}

bool CIpsPatchWriter::Change(std::uint64_t x, std::uint64_t y, std::uint8_t, std::uint8_t newByte)
{
    if (x != y)
        return Fail("IPS holds no gaps: the files do not pair byte for byte at " + Address(x));
    const char byte = static_cast<char>(newByte);
    return Add(y, std::string_view(&byte, 1));
}

bool CIpsPatchWriter::Gap(EPatchEntry kind, std::uint64_t x, std::uint64_t y, std::uint64_t length,
                          const CReadFile& file)
{
    // The longer file's tail: the bytes a longer target adds, or the cut of a shorter one (at the end).
    const bool bAddedTail =
        kind == EPatchEntry::Insert && x == m_source.nSize && y + length == m_targetFile.nSize;
    const bool bCutTail =
        kind == EPatchEntry::Remove && y == m_targetFile.nSize && x + length == m_source.nSize;
    if (bCutTail)
        return true;
    if (!bAddedTail)
        return Fail("IPS holds no gaps: the comparison has one at " + Address(x) + " of the first file");
    return ReadPieces(file, y, length, kPiece,
                      [this](std::uint64_t at, std::string_view bytes) { return Add(at, bytes); });
}

bool CIpsPatchWriter::Add(std::uint64_t offset, std::string_view bytes)
{
    if (offset + bytes.size() > kIpsAddressLimit)
        return Fail("IPS reaches no address from 16 MiB on: the files differ at " +
                    Address(std::max(offset, kIpsAddressLimit)));
    const bool bFollows = !m_strRun.empty() && offset == m_nRunStart + m_strRun.size();
    if (!bFollows || m_strRun.size() >= kRunLimit)
    {
        if (!FlushRun())
            return false;
        m_nRunStart = offset;
    }
    m_strRun += bytes;
    return true;
}

bool CIpsPatchWriter::FlushRun()
{
    if (m_strRun.empty())
        return true;
    const bool bWritten = Records(m_nRunStart, m_strRun);
    m_strRun.clear();
    return bWritten && (m_file.EndPiece() || FailWrite());
}

// Records of bytes, and run-length records for the runs of equal bytes worth one.
bool CIpsPatchWriter::Records(std::uint64_t offset, std::string_view bytes)
{
    std::size_t literal = 0;
    for (std::size_t i = 0; i < bytes.size();)
    {
        std::size_t end = i + 1;
        while (end < bytes.size() && bytes[end] == bytes[i])
            ++end;
        if (end - i >= kShortestRun)
        {
            if (!Record(offset + literal, bytes.substr(literal, i - literal)) ||
                !RunRecord(offset + i, end - i, bytes[i]))
                return false;
            literal = end;
        }
        i = end;
    }
    return Record(offset + literal, bytes.substr(literal));
}

void CIpsPatchWriter::Put(std::uint64_t offset, std::uint64_t size)
{
    std::string& text = m_file.Text();
    AppendBigEndian(text, offset, 3);
    AppendBigEndian(text, size, 2);
}

bool CIpsPatchWriter::Record(std::uint64_t offset, std::string_view bytes)
{
    while (!bytes.empty())
    {
        if (offset == kIpsEofOffset)
        {
            // Starting a byte earlier, with the target's byte there.
            char before = 0;
            if (m_target.Read(offset - 1, &before, 1) != 1)
                return FailRead(offset - 1);
            const std::size_t take = std::min<std::size_t>(bytes.size(), kIpsMaxRecord - 1);
            Put(offset - 1, take + 1);
            m_file.Text() += before;
            m_file.Text() += bytes.substr(0, take);
            offset += take;
            bytes.remove_prefix(take);
            continue;
        }
        const std::size_t take = std::min<std::size_t>(bytes.size(), kIpsMaxRecord);
        Put(offset, take);
        m_file.Text() += bytes.substr(0, take);
        offset += take;
        bytes.remove_prefix(take);
    }
    return true;
}

bool CIpsPatchWriter::RunRecord(std::uint64_t offset, std::uint64_t length, char value)
{
    while (length != 0)
    {
        if (offset == kIpsEofOffset)
        {
            if (!Record(offset, std::string_view(&value, 1)))
                return false;
            ++offset;
            --length;
            continue;
        }
        const std::uint64_t take = std::min(length, kIpsMaxRecord);
        Put(offset, 0);
        AppendBigEndian(m_file.Text(), take, 2);
        m_file.Text() += value;
        offset += take;
        length -= take;
    }
    return true;
}

bool CIpsPatchWriter::End()
{
    if (!FlushRun())
        return false;
    m_file.Text() += kIpsFooter;
    if (m_targetFile.nSize < m_source.nSize)
    {
        if (m_targetFile.nSize >= kIpsAddressLimit)
            return Fail("IPS cuts no file to 16 MiB or more: the second file is " +
                        std::to_string(m_targetFile.nSize) + " bytes long");
        AppendBigEndian(m_file.Text(), m_targetFile.nSize, 3);
    }
    return (m_file.EndPiece() && m_file.Flush()) || FailWrite();
}
