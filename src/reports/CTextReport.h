#pragma once

#include "reports/CReportSink.h"

// The fixed-width text report: the two paths, the headings, one line per record and the count, then the
// look's end note after a run that did not complete. Widths
// count characters, not bytes; control bytes are written raw, so a line feed byte breaks its line.
class CTextReport : public CReportSink
{
public:
    using CReportSink::CReportSink;

    EMessage Question() const override { return EMessage::InterruptText; }

protected:
    void AppendPreamble(CReportFile& file) override;
    FnAppendRecord RecordFormat() const override { return &AppendRecord; }
    void AppendTrailer(CReportFile& file, std::uint64_t count) override;

private:
    static void AppendRecord(std::string& out, std::uint64_t number, const CDiscrepancy& record,
                             const CRecordLook& look);
};
