/*
 * Lays out headings and records in columns of fixed width by appending to the caller's string.
 * Each cell is appended first and then filled with blanks by Pad, which needs the cell's length in
 * characters, not in bytes.
 */
#include "reports/ReportLine.h"

#include "document/CountOfBytes.h"
#include "reports/ReportFormat.h"

#include <string_view>

namespace
{
constexpr std::size_t kAddressWidth = 20;
constexpr std::size_t kCellWidth = 10;
// Sixteen digits and the colon, which leaves three blanks in a column of 20.
constexpr std::size_t kAddressLength = 17;

// Pads a cell of the given number of characters with blanks to width.
void Pad(std::string& out, std::size_t characters, std::size_t width)
{
    if (characters < width)
        out.append(width - characters, ' ');
}

void AppendAddressCell(std::string& out, std::uint64_t address)
{
    AppendReportAddress(out, address);
    Pad(out, kAddressLength, kAddressWidth);
}

void AppendCodeAndChar(std::string& out, std::uint8_t byte, const CRecordLook& look)
{
    // A code is ASCII, so the growth of the string is its width: 2 characters in radix 16 get 8
    // blanks, 8 in radix 2 get 2.
    const std::size_t start = out.size();
    AppendReportCode(out, byte, look.nRadix);
    Pad(out, out.size() - start, kCellWidth);
    // The character is appended while the argument is evaluated, before Pad runs. Its returned
    // count is used because one character may take several bytes in UTF-8.
    Pad(out, AppendReportChar(out, byte, look.bOem), kCellWidth);
}
} // namespace

void AppendPadded(std::string& out, const char* text, std::size_t width)
{
    // The size is in bytes, so the padding is right only for ASCII text such as these headings.
    const std::string_view cell(text);
    out += cell;
    Pad(out, cell.size(), width);
}

void AppendReportHeadings(std::string& out, const CRecordLook& look)
{
    AppendPadded(out, look.bTwoAddresses ? "Address #1" : "Address", kAddressWidth);
    AppendPadded(out, "Code #1", kCellWidth);
    AppendPadded(out, "Char. #1", kCellWidth);
    if (look.bTwoAddresses)
        AppendPadded(out, "Address #2", kAddressWidth);
    AppendPadded(out, "Code #2", kCellWidth);
    out += "Char. #2";
}

namespace
{
// A gap's side: in the file that holds the bytes their count, in the other "gap", over both cells.
void AppendGapSide(std::string& out, const CDiscrepancy& record, bool bHolder)
{
    const std::size_t start = out.size();
    if (bHolder)
    {
        out += CountOfBytesInDigits(record.GapLength());
    }
    else
        out += "gap";
    // Covers the code and character cells together, 20 characters, so the next address stays in
    // its column: "gap" gets 17 blanks.
    Pad(out, out.size() - start, 2 * kCellWidth);
}

} // namespace

void AppendReportCells(std::string& out, const CDiscrepancy& record, const CRecordLook& look)
{
    // A gap shows both addresses whatever the look says.
    if (record.IsGap())
    {
        AppendAddressCell(out, record.m_nFirstAddress);
        AppendGapSide(out, record, record.m_eGap == EGap::InFirst);
        AppendAddressCell(out, record.m_nSecondAddress);
        AppendGapSide(out, record, record.m_eGap == EGap::InSecond);
        return;
    }
    AppendAddressCell(out, record.m_nFirstAddress);
    AppendCodeAndChar(out, record.m_nFirstByte, look);
    if (look.bTwoAddresses)
        AppendAddressCell(out, record.m_nSecondAddress);
    AppendCodeAndChar(out, record.m_nSecondByte, look);
}
