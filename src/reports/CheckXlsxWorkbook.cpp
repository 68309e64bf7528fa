#include "reports/CheckXlsxWorkbook.h"

#include "platform/CReadFile.h"
#include "reports/XlObjectModel.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace
{
// The little-endian fields of a zip archive held in memory; a field beyond its end makes the archive no
// workbook.
class CZipFields
{
public:
    CZipFields(const std::string& zip, const std::string& path) : m_zip(zip), m_strPath(path) {}

    std::uint32_t At(std::size_t offset, int width) const
    {
        Need(offset, static_cast<std::size_t>(width));
        std::uint32_t value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(m_zip[offset + static_cast<std::size_t>(i)]);
        return value;
    }
    std::string_view Bytes(std::size_t offset, std::size_t count) const
    {
        Need(offset, count);
        return std::string_view(m_zip).substr(offset, count);
    }
    std::size_t Size() const { return m_zip.size(); }
    [[noreturn]] void Incomplete() const
    {
        throw CXlError(m_strPath + ": the file written is no complete workbook");
    }

private:
    void Need(std::size_t offset, std::size_t count) const
    {
        if (offset > m_zip.size() || count > m_zip.size() - offset)
            Incomplete();
    }

    const std::string& m_zip;
    const std::string& m_strPath;
};

// A member of the archive as its central directory describes it.
struct CZipMember
{
    std::uint32_t nMethod;
    std::uint32_t nCrc;
    std::uint32_t nStoredSize;
    std::uint32_t nSize;
    std::uint32_t nLocalHeader;
};

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kDeflated = 8;

// The member called name, found through the end-of-central-directory record that ends a complete archive.
CZipMember FindMember(const CZipFields& fields, std::string_view name)
{
    // The library writes no archive comment: the record is the last 22 bytes.
    constexpr std::size_t kEndSize = 22;
    if (fields.Size() < kEndSize || fields.At(fields.Size() - kEndSize, 4) != kEndOfDirectory)
        fields.Incomplete();
    const std::size_t end = fields.Size() - kEndSize;
    std::size_t entry = fields.At(end + 16, 4);
    for (std::uint32_t count = fields.At(end + 10, 2); count > 0; --count)
    {
        if (fields.At(entry, 4) != kDirectoryEntry)
            fields.Incomplete();
        const std::size_t nameLength = fields.At(entry + 28, 2);
        if (fields.Bytes(entry + 46, nameLength) == name)
            return {fields.At(entry + 10, 2), fields.At(entry + 16, 4), fields.At(entry + 20, 4),
                    fields.At(entry + 24, 4), fields.At(entry + 42, 4)};
        entry += 46 + nameLength + fields.At(entry + 30, 2) + fields.At(entry + 32, 2);
    }
    fields.Incomplete();
}

// Counts the rows of a sheet's XML as it streams by, and keeps its last bytes.
class CRowCounter
{
public:
    void Add(std::string_view chunk)
    {
        // A row's tag may begin in the tail kept from the chunk before.
        const std::size_t from = m_strTail.size() >= kTag.size() ? m_strTail.size() - kTag.size() + 1 : 0;
        const std::string text = m_strTail + std::string(chunk);
        for (std::size_t at = text.find(kTag, from); at != std::string::npos; at = text.find(kTag, at + 1))
            ++m_nRows;
        m_strTail = text.substr(text.size() > kKept ? text.size() - kKept : 0);
    }
    std::uint32_t Rows() const { return m_nRows; }
    bool EndsTheWorksheet() const
    {
        const std::size_t last = m_strTail.find_last_not_of("\r\n");
        return last != std::string::npos && std::string_view(m_strTail).substr(0, last + 1).ends_with(kEnd);
    }

private:
    static constexpr std::string_view kTag = "<row ";
    static constexpr std::string_view kEnd = "</worksheet>";
    static constexpr std::size_t kKept = 16;
    std::string m_strTail;
    std::uint32_t m_nRows = 0;
};

// Unpacks the member's bytes (deflated, as the library stores every member) into counter; false when they
// do not unpack to its size and checksum.
bool Unpack(std::string_view stored, const CZipMember& member, CRowCounter& counter)
{
    z_stream stream = {};
    if (member.nMethod != kDeflated || inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
    stream.avail_in = static_cast<uInt>(stored.size());
    std::vector<char> buffer(1 << 16);
    uLong crc = 0;
    std::uint64_t size = 0;
    int status = Z_OK;
    while (status == Z_OK)
    {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t count = buffer.size() - stream.avail_out;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(count));
        size += count;
        counter.Add(std::string_view(buffer.data(), count));
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && size == member.nSize && crc == member.nCrc;
}

// The bytes of the file at path, read through the platform's calls.
std::string ReadWhole(const std::string& path)
{
    CReadFile file;
    if (!file.Open(path))
        throw CXlError(path + ": " + std::strerror(errno));
    std::string bytes(file.Size(), '\0');
    const std::int64_t read = file.Read(0, bytes.data(), bytes.size());
    if (read != static_cast<std::int64_t>(bytes.size()))
        throw CXlError(path + ": " + std::strerror(read < 0 ? errno : EIO));
    return bytes;
}

} // namespace

void CheckXlsxWorkbook(const std::string& path, std::uint32_t nRows)
{
    const std::string zip = ReadWhole(path);
    const CZipFields fields(zip, path);
    const CZipMember member = FindMember(fields, "xl/worksheets/sheet1.xml");
    const std::size_t local = member.nLocalHeader;
    if (fields.At(local, 4) != kLocalHeader)
        fields.Incomplete();
    const std::size_t data = local + 30 + fields.At(local + 26, 2) + fields.At(local + 28, 2);
    CRowCounter counter;
    if (!Unpack(fields.Bytes(data, member.nStoredSize), member, counter) || !counter.EndsTheWorksheet())
        fields.Incomplete();
    if (counter.Rows() != nRows)
        throw CXlError(path + ": the workbook written holds " + std::to_string(counter.Rows()) + " of its " +
                       std::to_string(nRows) + " rows");
}
