#include "patch/CIpsPatch.h"

#include "patch/CPatchInput.h"
#include "patch/IpsFormat.h"

#include <algorithm>

namespace
{
std::uint64_t BigEndian(const char* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

CPatchError At(std::uint64_t offset, std::string text)
{
    return {"offset " + std::to_string(offset), std::move(text)};
}

std::string_view Within(std::string_view file, std::uint64_t offset, std::uint64_t length)
{
    if (offset >= file.size())
        return {};
    return file.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}
} // namespace

std::optional<CPatchError> CIpsPatch::Read(CPatchInput& in)
{
    const auto failed = [&in](std::uint64_t at, std::string text)
    { return At(at, in.Failed() ? "the patch could not be read" : std::move(text)); };
    char header[5];
    if (in.Take(header, sizeof header) != sizeof header || std::string_view(header, 5) != kIpsHeader)
        return failed(0, "not an IPS patch: it must begin with \"PATCH\"");
    for (;;)
    {
        const std::uint64_t at = in.Offset();
        char head[5];
        const std::size_t got = in.Take(head, 3);
        if (got == 3 && std::string_view(head, 3) == kIpsFooter)
            break;
        if (got < 3 || in.Take(head + 3, 2) != 2)
            return failed(at, "the patch is truncated: it ends inside a record, without \"EOF\"");
        CIpsRecord record;
        record.nOffset = BigEndian(head, 3);
        record.nLength = BigEndian(head + 3, 2);
        record.nPatchAt = at;
        if (record.nLength == 0)
        {
            char run[3];
            if (in.Take(run, 3) != 3)
                return failed(at, "the patch is truncated: it ends inside a run-length record");
            record.bRun = true;
            record.nLength = BigEndian(run, 2);
            record.cValue = run[2];
            if (record.nLength == 0)
                return At(at, "a run-length record of no bytes");
        }
        if (record.nOffset + record.nLength > kIpsAddressLimit)
            return At(at, "the record runs past 16 MiB, where IPS addresses end");
        if (!record.bRun)
        {
            record.nDataAt = m_strData.size();
            m_strData.resize(m_strData.size() + record.nLength);
            char* data = m_strData.data() + record.nDataAt;
            if (in.Take(data, record.nLength) != record.nLength)
                return failed(at, "the patch is truncated: a record of " + std::to_string(record.nLength) +
                                      " bytes ends early");
        }
        m_records.push_back(record);
    }
    const std::uint64_t at = in.Offset();
    char size[4];
    const std::size_t got = in.Take(size, sizeof size);
    if (got == 3)
        m_nCutTo = BigEndian(size, 3);
    else if (got != 0)
        return failed(at,
                      got < 3 ? "the size after \"EOF\" is cut short" : "bytes follow the end of the patch");
    if (in.Failed())
        return failed(at, std::string());
    return std::nullopt;
}

CPatchCheck CIpsPatch::Check(std::string_view file) const
{
    CPatchCheck check;
    check.bHashes = false;
    check.nFileSize = file.size();
    check.nEntries = m_records.size();
    check.bNewBytesThere = !m_nCutTo || *m_nCutTo == file.size();
    check.bInPlace = check.bNewBytesThere;
    std::uint64_t size = file.size();
    for (const CIpsRecord& record : m_records)
    {
        check.nChangedBytes += record.nLength;
        if (record.nOffset > size)
        {
            if (check.nConflicts++ < CPatchCheck::kListedConflicts)
                check.conflicts.push_back(
                    {record.nOffset, "an address inside the file", std::string(), record.nPatchAt});
            continue;
        }
        size = std::max(size, record.nOffset + record.nLength);
        check.bInPlace = check.bInPlace && record.nOffset + record.nLength <= file.size();
        const std::string_view there = Within(file, record.nOffset, record.nLength);
        const bool bThere =
            there.size() == record.nLength &&
            (record.bRun ? there.find_first_not_of(record.cValue) == std::string_view::npos
                         : there == std::string_view(m_strData).substr(record.nDataAt, record.nLength));
        check.bNewBytesThere = check.bNewBytesThere && bThere;
    }
    return check;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> CIpsPatch::Ranges() const
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (const CIpsRecord& record : m_records)
        ranges.emplace_back(record.nOffset, record.nLength);
    return ranges;
}

std::string CIpsPatch::Apply(std::string file) const
{
    for (const CIpsRecord& record : m_records)
    {
        const std::size_t end = static_cast<std::size_t>(record.nOffset + record.nLength);
        if (file.size() < end)
            file.resize(end);
        char* at = file.data() + record.nOffset;
        if (record.bRun)
            std::fill(at, at + record.nLength, record.cValue);
        else
            std::copy_n(m_strData.data() + record.nDataAt, record.nLength, at);
    }
    if (m_nCutTo && *m_nCutTo < file.size())
        file.resize(static_cast<std::size_t>(*m_nCutTo));
    return file;
}
