#include "reports/XlsxWorkbookFile.h"

#include "platform/CodePage.h"
#include "platform/FileCalls.h"
#include "reports/CheckXlsxWorkbook.h"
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
