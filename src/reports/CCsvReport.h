#pragma once

#include "reports/CReportSink.h"

// The semicolon-separated report: a heading line and one line per record, no number column; no trailer
// but the line of a run that did not complete (the look's end note, one quoted cell).
// Character cells are escaped so that a CSV reader with ";" as separator sees every field.
class CCsvReport : public CReportSink
{
public:
    using CReportSink::CReportSink;

    EMessage Question() const override { return EMessage::InterruptCsv; }

protected:
    void AppendPreamble(CReportFile& file) override;
    FnAppendRecord RecordFormat() const override { return &AppendRecord; }
    void AppendTrailer(CReportFile& file, std::uint64_t count) override;

private:
    static void AppendRecord(std::string& out, std::uint64_t number, const CDiscrepancy& record,
                             const CRecordLook& look);
};
