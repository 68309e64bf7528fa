#pragma once

#include "reports/IReportForm.h"

#include <utility>

// The semicolon-separated report: a heading line and one line per record, no number column, no trailer.
// Character cells are escaped so that a CSV reader with ";" as separator sees every field.
class CCsvReport : public IReportForm
{
public:
    explicit CCsvReport(CReportLook look) : m_look(std::move(look)) {}

    const char* Question() const override { return "Interrupt saving as a CSV file?"; }
    void AppendPreamble(CReportFile& file) override;
    void AppendRecord(CReportFile& file, std::uint64_t number, const CDiscrepancy& record) override;
    void AppendTrailer(CReportFile& file, std::uint64_t count) override;

private:
    CReportLook m_look;
    std::string m_strCell; // one character cell before escaping; kept to spare an allocation per record
};
