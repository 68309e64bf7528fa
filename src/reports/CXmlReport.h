#pragma once

#include "reports/IReportForm.h"

#include <utility>

// The XML report: declaration, the root with both paths, one Row element per record and the closing
// root tag with no line feed after it. The document is pure ASCII (see EscapeXml).
class CXmlReport : public IReportForm
{
public:
    explicit CXmlReport(CReportLook look) : m_look(std::move(look)) {}

    const char* Question() const override { return "Interrupt saving as a XML file?"; }
    void AppendPreamble(CReportFile& file) override;
    void AppendRecord(CReportFile& file, std::uint64_t number, const CDiscrepancy& record) override;
    void AppendTrailer(CReportFile& file, std::uint64_t count) override;

private:
    CReportLook m_look;
    std::string m_strCell; // one character cell before escaping; kept to spare an allocation per record
};
