#pragma once

#include "reports/IReportForm.h"

#include <utility>

// The fixed-width text report: the two paths, the headings, one line per record and the count. Widths
// count characters, not bytes; control bytes are written raw, so a line feed byte breaks its line.
class CTextReport : public IReportForm
{
public:
    explicit CTextReport(CReportLook look) : m_look(std::move(look)) {}

    const char* Question() const override { return "Interrupt saving as a text file?"; }
    void AppendPreamble(CReportFile& file) override;
    void AppendRecord(CReportFile& file, std::uint64_t number, const CDiscrepancy& record) override;
    void AppendTrailer(CReportFile& file, std::uint64_t count) override;

private:
    CReportLook m_look;
};
