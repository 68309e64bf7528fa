#pragma once

#include "reports/CReportSink.h"

#include <cstdint>

// kiv-cli's edit script: one line for every entry of the store that is not equal, in order, nothing
// before or after them. "! X Y N": N consecutive discrepancies, from address X of the first file and Y of
// the second; "- X Y N": N bytes of the first file from X that the second lacks, the second going on at
// Y; "+ X Y N": N bytes of the second file from Y that the first lacks, the first going on at X. X and Y
// in upper-case hexadecimal without leading zeros, N in decimal. Discrepancies are consecutive when both
// addresses follow on; a run is written when the next entry is not part of it, or at the end.
class CScriptReport : public CReportSink
{
public:
    using CReportSink::CReportSink;

    EMessage Question() const override { return EMessage::InterruptText; }

protected:
    void AppendPreamble(CReportFile&) override {}
    void AppendRecord(CReportFile& file, std::uint64_t number, const CDiscrepancy& record) override;
    void AppendTrailer(CReportFile& file, std::uint64_t count) override;

private:
    void AppendLine(CReportFile& file, char cKind, std::uint64_t nFirst, std::uint64_t nSecond,
                    std::uint64_t nCount);
    void AppendRun(CReportFile& file);

    std::uint64_t m_nRunFirst = 0;
    std::uint64_t m_nRunSecond = 0;
    std::uint64_t m_nRun = 0; // discrepancies of the run not yet written
};
