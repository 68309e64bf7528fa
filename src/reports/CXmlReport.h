#pragma once

#include "reports/CReportSink.h"

// The XML report: declaration, the root with both paths, one Row element per record and the closing
// root tag with no line feed after it. The document is pure ASCII (see AppendEscapedXml).
class CXmlReport : public CReportSink
{
public:
    using CReportSink::CReportSink;

    EMessage Question() const override { return EMessage::InterruptXml; }

protected:
    void AppendPreamble(CReportFile& file) override;
    FnAppendRecord RecordFormat() const override { return &AppendRecord; }
    void AppendTrailer(CReportFile& file, std::uint64_t count) override;

private:
    static void AppendRecord(std::string& out, std::uint64_t number, const CDiscrepancy& record,
                             const CRecordLook& look);
};
