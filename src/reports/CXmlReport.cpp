/*
 * Builds the XML report as text appended to the report file's buffer: a preamble with both paths,
 * one element per record, and a trailer. The preamble and trailer write through CReportFile and
 * close each piece with EndPiece(), while the record function gets only a string and the look, so
 * it depends on no member. Paths, characters and the closing note go through AppendEscapedXml;
 * tags, addresses, codes and counts are appended as they are.
 */
#include "reports/CXmlReport.h"

#include "reports/ReportFormat.h"

namespace
{
// The name goes unescaped into both tags, so it must be a valid element name. Address 0x1A0 under
// "Address" gives 00000000000001A0 between the tags, without the colon of the text report.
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

// A gap: a Gap element with both addresses, the file that holds the bytes (1 or 2) and their count.
void AppendGap(std::string& out, const CDiscrepancy& record)
{
    out += "\t<Gap>\n";
    AppendAddressElement(out, "FirstAddress", record.m_nFirstAddress);
    AppendAddressElement(out, "SecondAddress", record.m_nSecondAddress);
    // Anything but InFirst is written as file 2, which holds only because AppendRecord sends
    // nothing but gaps here.
    out += record.m_eGap == EGap::InFirst ? "\t\t<File>1</File>\n\t\t<Length>"
                                          : "\t\t<File>2</File>\n\t\t<Length>";
    AppendDecimal(out, record.GapLength());
    out += "</Length>\n\t</Gap>\n";
}

// How a run that did not complete ended: its kind, where it stopped when it stopped early (the first
// addresses not compared), and the sentence that says so.
void AppendEnding(std::string& out, const CRecordLook& look)
{
    out += "\t<Ending>\n\t\t<Kind>";
    // The limit is tested before the interruption, and "Failed" is what remains when neither
    // applies.
    out += look.end.LimitReached() ? "StoppedAtLimit" : look.end.Interrupted() ? "Interrupted" : "Failed";
    out += "</Kind>\n";
    if (look.end.StoppedEarly())
    {
        AppendAddressElement(out, "FirstAddress", look.end.nFirstNext);
        AppendAddressElement(out, "SecondAddress", look.end.nSecondNext);
    }
    out += "\t\t<Text>";
    AppendEscapedXml(out, look.strEndNote);
    out += "</Text>\n\t</Ending>\n";
}
} // namespace

// The reference to the text is kept across the EndPiece() calls, so it must stay valid through
// them.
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
    // A gap has no pair of bytes to show, so it leaves before any code or character is written.
    if (record.IsGap())
        return AppendGap(out, record);
    // Side is the prefix of both element names. For "First", byte 10 and radix 16, FirstCode holds
    // 0A and FirstChar the escaped form of a line feed; a zero byte leaves FirstChar empty.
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
    AppendAddressElement(out, look.bTwoAddresses ? "FirstAddress" : "Address", record.m_nFirstAddress);
    appendCodeAndChar("First", record.m_nFirstByte);
    if (look.bTwoAddresses)
        AppendAddressElement(out, "SecondAddress", record.m_nSecondAddress);
    appendCodeAndChar("Second", record.m_nSecondByte);
    out += "\t</Row>\n";
}

// The count is not written. An empty end note means the run completed, and then no Ending element
// appears.
void CXmlReport::AppendTrailer(CReportFile& file, std::uint64_t)
{
    if (!m_look.strEndNote.empty())
    {
        AppendEnding(file.Text(), m_look);
        file.EndPiece();
    }
    file.Text() += "</Discrepancies>";
    file.EndPiece();
}
