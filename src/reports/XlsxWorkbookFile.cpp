#include "reports/XlsxWorkbookFile.h"

#include "platform/CReadFile.h"
#include "platform/CodePage.h"
#include "platform/FileCalls.h"
#include "reports/XlPalette.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <xlsxwriter.h>
#include <zlib.h>

namespace
{
std::string SystemError(const std::string& path, int error)
{
    return path + ": " + std::strerror(error);
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsEscapeLike(std::string_view text, std::size_t pos)
{
    return pos + 7 <= text.size() && text[pos + 1] == 'x' && text[pos + 6] == '_' &&
           IsHexDigit(text[pos + 2]) && IsHexDigit(text[pos + 3]) && IsHexDigit(text[pos + 4]) &&
           IsHexDigit(text[pos + 5]);
}

// Text as the file holds it: valid UTF-8 (a byte that starts no valid sequence counts as its Windows-1252
// character), and a "_x" that a reader would take for the start of an escaped character ("_x0041_")
// itself escaped, so that it reads back as written. Control characters are escaped by the library.
// Returns text itself when it needs no change (most cells), else the changed copy in scratch.
const std::string& FileText(const std::string& text, std::string& scratch)
{
    const auto plain = [&text]
    {
        for (std::size_t pos = 0; pos < text.size(); ++pos)
            if (static_cast<unsigned char>(text[pos]) >= 0x80 ||
                (text[pos] == '_' && IsEscapeLike(text, pos)))
                return false;
        return true;
    };
    if (plain())
        return text;
    scratch.clear();
    std::size_t length = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += length)
    {
        const char32_t codePoint = DecodeUtf8(text, pos, length);
        if (codePoint == '_' && IsEscapeLike(text, pos))
            scratch += "_x005F_";
        else if (length > 1)
            scratch.append(text, pos, length);
        else if (codePoint < 0x80)
            scratch += static_cast<char>(codePoint);
        else // a byte that is no valid UTF-8
            scratch += EncodeUtf8(codePoint);
    }
    return scratch;
}

// Makes sure the file at path can be written before the library tries: the library would only say
// that it failed. Returns true when this call created the file.
bool PrepareTarget(const std::string& path, bool bNewFile)
{
    struct stat status = {};
    const bool bExists = FileCall::Lstat(path.c_str(), &status) == 0;
    if (bExists && !bNewFile && !S_ISREG(status.st_mode))
        throw CXlError(path + ": not a regular file");
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (bNewFile ? O_EXCL | O_NOFOLLOW : 0);
    const int fd = FileCall::Open(path.c_str(), flags, 0666);
    if (fd < 0)
        throw CXlError(SystemError(path, errno));
    FileCall::Close(fd);
    return !bExists;
}

// The library's formats, one per distinct cell style.
class CFormats
{
public:
    explicit CFormats(lxw_workbook* workbook) : m_pWorkbook(workbook) {}

    lxw_format* For(const CXlCellStyle& style)
    {
        if (style == CXlCellStyle())
            return nullptr;
        auto found = m_formats.find(style);
        if (found == m_formats.end())
            found = m_formats.emplace(style, Make(style)).first;
        return found->second;
    }

private:
    lxw_format* Make(const CXlCellStyle& style)
    {
        lxw_format* format = workbook_add_format(m_pWorkbook);
        if (!format)
            throw CXlError(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
        if (const std::optional<std::uint32_t> color = XlPaletteColor(style.nColorIndex))
        {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, *color);
        }
        switch (style.nAlignment)
        {
        case kXlAlignLeft:
            format_set_align(format, LXW_ALIGN_LEFT);
            break;
        case kXlAlignCenter:
            format_set_align(format, LXW_ALIGN_CENTER);
            break;
        case kXlAlignRight:
            format_set_align(format, LXW_ALIGN_RIGHT);
            break;
        default:
            break;
        }
        if (style.dFontSize > 0)
            format_set_font_size(format, style.dFontSize);
        if (style.bBold)
            format_set_bold(format);
        if (!style.strNumberFormat.empty())
        {
            std::string scratch;
            format_set_num_format(format, FileText(style.strNumberFormat, scratch).c_str());
        }
        void (*const setSide[])(lxw_format*, std::uint8_t) = {format_set_top, format_set_left,
                                                              format_set_bottom, format_set_right};
        for (std::size_t side = 0; side < style.arrBorders.size(); ++side)
            if (style.arrBorders[side])
                setSide[side](format, LXW_BORDER_THIN);
        return format;
    }

    lxw_workbook* m_pWorkbook;
    std::map<CXlCellStyle, lxw_format*> m_formats;
};

void Check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw CXlError(lxw_strerror(error));
}

// Gives the library one cell; false when the cell is empty and plain, and the library gets nothing.
bool WriteCell(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t column, const CSheetModel::CCell& value,
               lxw_format* format, std::string& scratch)
{
    if (const auto* text = std::get_if<std::string>(&value); text && !text->empty())
        Check(worksheet_write_string(worksheet, row, column, FileText(*text, scratch).c_str(), format));
    else if (const auto* number = std::get_if<double>(&value))
        Check(worksheet_write_number(worksheet, row, column, *number, format));
    else if (format)
        Check(worksheet_write_blank(worksheet, row, column, format));
    else
        return false;
    return true;
}

// In its constant-memory mode the library writes each finished row to a temporary file and never says
// when that write failed: its stream's error flag is all that tells.
void CheckRowsFile(lxw_worksheet* worksheet, const std::string& path)
{
    errno = 0;
    if (std::fflush(worksheet->optimize_tmpfile) == 0 && !std::ferror(worksheet->optimize_tmpfile))
        return;
    const int error = errno != 0 ? errno : EIO;
    throw CXlError(path + ": the temporary file of the sheet's rows could not be written (" +
                   std::strerror(error) + ")");
}

// Fills the library's worksheet row by row, as its constant-memory mode requires. Returns how many rows
// hold a cell: those that the file's sheet holds.
std::uint32_t WriteSheet(lxw_workbook* workbook, const CSheetModel& sheet, const std::string& path)
{
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
    if (!worksheet)
        throw CXlError(lxw_strerror(LXW_ERROR_CREATING_TMPFILE));
    for (const auto& [column, width] : sheet.ColumnWidths())
        Check(worksheet_set_column(worksheet, static_cast<lxw_col_t>(column - 1),
                                   static_cast<lxw_col_t>(column - 1), width, nullptr));
    CFormats formats(workbook);
    const std::uint32_t lastRow = sheet.LastRow();
    const std::uint32_t lastColumn = sheet.LastColumn();
    std::vector<lxw_format*> rowFormats(lastColumn);
    std::uint32_t styledRow = 0; // the row whose styles rowFormats holds
    std::uint32_t rowsWritten = 0;
    std::string scratch;
    for (std::uint32_t row = 1; row <= lastRow; ++row)
    {
        if (styledRow == 0 || !sheet.SameStyles(row, styledRow))
        {
            for (std::uint32_t column = 1; column <= lastColumn; ++column)
                rowFormats[column - 1] = formats.For(sheet.StyleOf(row, column));
            styledRow = row;
        }
        bool bWritten = false;
        for (std::uint32_t column = 1; column <= lastColumn; ++column)
            bWritten |= WriteCell(worksheet, row - 1, static_cast<lxw_col_t>(column - 1),
                                  sheet.Value(row, column), rowFormats[column - 1], scratch);
        rowsWritten += bWritten ? 1 : 0;
    }
    CheckRowsFile(worksheet, path);
    return rowsWritten;
}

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
        throw CXlError(SystemError(path, errno));
    std::string bytes(file.Size(), '\0');
    const std::int64_t read = file.Read(0, bytes.data(), bytes.size());
    if (read != static_cast<std::int64_t>(bytes.size()))
        throw CXlError(SystemError(path, read < 0 ? errno : EIO));
    return bytes;
}

// Has the library write the workbook's file; the reason when it could not.
void Close(lxw_workbook* workbook)
{
    errno = 0;
    const lxw_error error = workbook_close(workbook);
    const int systemError = errno;
    if (error == LXW_NO_ERROR)
        return;
    std::string text = lxw_strerror(error);
    if (systemError != 0)
        text += " (" + std::string(std::strerror(systemError)) + ")";
    throw CXlError(text);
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

void WriteXlsxWorkbook(const std::string& path, const CSheetModel& sheet, bool bNewFile)
{
    const bool bCreated = PrepareTarget(path, bNewFile);
    // Beside the workbook, the library's temporary files share its disk: a full /tmp cannot cut them.
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder.data();
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    std::uint32_t nRows = 0;
    try
    {
        if (!workbook)
            throw CXlError(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
        nRows = WriteSheet(workbook, sheet, path);
    }
    catch (...)
    {
        if (workbook)
            lxw_workbook_free(workbook);
        if (bCreated)
            FileCall::Unlink(path.c_str());
        throw;
    }
    try
    {
        Close(workbook);
        CheckXlsxWorkbook(path, nRows);
    }
    catch (...)
    {
        // The library replaced what was there: what it left is no workbook to keep.
        FileCall::Unlink(path.c_str());
        throw;
    }
}
