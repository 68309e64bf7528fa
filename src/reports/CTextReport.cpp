#include "reports/CTextReport.h"

#include "reports/ReportFormat.h"

namespace
{
constexpr std::size_t kNumberWidth = 8;
constexpr std::size_t kAddressWidth = 20;
constexpr std::size_t kCellWidth = 10;

// Pads a cell of the given number of characters with blanks to width; a longer cell is not cut.
void Pad(std::string& out, std::size_t characters, std::size_t width)
{
    if (characters < width)
        out.append(width - characters, ' ');
}

void AppendPadded(std::string& out, const char* text, std::size_t width)
{
    const std::string_view cell(text);
    out += cell;
    Pad(out, cell.size(), width);
}

void AppendAddressCell(std::string& out, std::uint64_t address)
{
    AppendReportAddress(out, address);
    Pad(out, 17, kAddressWidth);
}

void AppendCodeAndChar(std::string& out, std::uint8_t byte, const CRecordLook& look)
{
    const std::size_t start = out.size();
    AppendReportCode(out, byte, look.nRadix);
    Pad(out, out.size() - start, kCellWidth);
    Pad(out, AppendReportChar(out, byte, look.bOem), kCellWidth);
}
} // namespace

void CTextReport::AppendPreamble(CReportFile& file)
{
    std::string& out = file.Text();
    out += "File #1 - ";
    out += m_strFirstPath;
    out += '\n';
    file.EndPiece();
    out += "File #2 - ";
    out += m_strSecondPath;
    out += "\n\n";
    file.EndPiece();
    AppendPadded(out, "Num.", kNumberWidth + 2);
    AppendPadded(out, m_look.bTwoAddresses ? "Address #1" : "Address", kAddressWidth);
    AppendPadded(out, "Code #1", kCellWidth);
    AppendPadded(out, "Char. #1", kCellWidth);
    if (m_look.bTwoAddresses)
        AppendPadded(out, "Address #2", kAddressWidth);
    AppendPadded(out, "Code #2", kCellWidth);
    out += "Char. #2\n\n";
    file.EndPiece();
}

void CTextReport::AppendRecord(CReportFile& file, std::uint64_t number, const CDiscrepancy& record)
{
    std::string& out = file.Text();
    AppendDecimal(out, number, kNumberWidth);
    out += "  ";
    AppendAddressCell(out, record.m_nFirstAddress);
    AppendCodeAndChar(out, record.m_nFirstByte, m_look);
    if (m_look.bTwoAddresses)
        AppendAddressCell(out, record.m_nSecondAddress);
    AppendCodeAndChar(out, record.m_nSecondByte, m_look);
    out += '\n';
    file.EndPiece();
}

void CTextReport::AppendTrailer(CReportFile& file, std::uint64_t count)
{
    std::string& out = file.Text();
    out += "\nThe number of discrepancies found: ";
    AppendDecimal(out, count);
    out += '\n';
    file.EndPiece();
}
