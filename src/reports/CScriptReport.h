#pragma once

#include "reports/CReportSink.h"

#include <cstdint>

// kiv-cli's edit script: one line for every entry of the store that is not equal, in order, nothing
// before them. After them, when the run stopped before the end of its ranges (at the limit or
// interrupted), one line "? X Y": from address X of the first file and Y of the second nothing was
// compared; a script without it describes the whole ranges. "! X Y N": N consecutive discrepancies, from
// address X of the first file and Y of the second; "- X Y N": N bytes of the first file from X that the
// second lacks, the second going on at Y; "+ X Y N": N bytes of the second file from Y that the first lacks,
// the first going on at X. X and Y in upper-case hexadecimal without leading zeros, N in decimal.
// Discrepancies are consecutive when both addresses follow on: a run's line is the text of its first record,
// the others have none (the look's records give a record's neighbours).
class CScriptReport : public CReportSink
{
public:
    using CReportSink::CReportSink;

    EMessage Question() const override { return EMessage::InterruptText; }

protected:
    void AppendPreamble(CReportFile&) override {}
    FnAppendRecord RecordFormat() const override { return &AppendRecord; }
    void AppendTrailer(CReportFile& file, std::uint64_t) override;

private:
    static void AppendRecord(std::string& out, std::uint64_t number, const CDiscrepancy& record,
                             const CRecordLook& look);
};
