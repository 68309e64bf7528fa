/*
 * Supplies the XML pieces of a report: the opening with both paths, a Row per record and the
 * closing root tag. Text goes into the buffer of the CReportFile, and EndPiece marks where each
 * piece of the opening and the trailer stops.
 */
#include "reports/CXmlReport.h"

#include "reports/ReportFormat.h"

namespace
{
void AppendAddressElement(std::string& out, const char* name, std::uint64_t address)
{
    out += "\t\t<";
    out += name;
    out += '>';
    AppendXmlAddress(out, address);
    out += "</";
    out += name;
    out += ">\n";
}
} // namespace

void CXmlReport::AppendPreamble(CReportFile& file)
{
    std::string& out = file.Text();
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Discrepancies>\n";
    file.EndPiece();
    out += "\t<FirstFile>";
    AppendEscapedXml(out, m_strFirstPath);
    out += "</FirstFile>\n";
    file.EndPiece();
    out += "\t<SecondFile>";
    AppendEscapedXml(out, m_strSecondPath);
    out += "</SecondFile>\n";
    file.EndPiece();
}

void CXmlReport::AppendRecord(std::string& out, std::uint64_t, const CDiscrepancy& record,
                              const CRecordLook& look)
{
    // Writes a side's pair of elements, such as FirstCode and FirstChar. Byte 0 in radix 16 gives
    // the code 00 and an empty Char element, since AppendReportChar adds nothing for it.
    const auto appendCodeAndChar = [&](const char* side, std::uint8_t byte)
    {
        out += "\t\t<";
        out += side;
        out += "Code>";
        AppendReportCode(out, byte, look.nRadix);
        out += "</";
        out += side;
        out += "Code>\n\t\t<";
        out += side;
        out += "Char>";
        std::string strCell; // a character or two: no allocation
        AppendReportChar(strCell, byte, look.bOem);
        AppendEscapedXml(out, strCell);
        out += "</";
        out += side;
        out += "Char>\n";
    };
    out += "\t<Row>\n";
    // With one address the element is named Address and SecondAddress is left out; with two, each
    // address stands directly before its own side's code and character.
    AppendAddressElement(out, look.bTwoAddresses ? "FirstAddress" : "Address", record.m_nFirstAddress);
    appendCodeAndChar("First", record.m_nFirstByte);
    if (look.bTwoAddresses)
        AppendAddressElement(out, "SecondAddress", record.m_nSecondAddress);
    appendCodeAndChar("Second", record.m_nSecondByte);
    out += "\t</Row>\n";
}

void CXmlReport::AppendTrailer(CReportFile& file, std::uint64_t)
{
    file.Text() += "</Discrepancies>";
    file.EndPiece();
}
