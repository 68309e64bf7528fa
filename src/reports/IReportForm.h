#pragma once

#include "compare/CDiscrepancy.h"
#include "reports/CReportFile.h"

#include <cstdint>
#include <string>

// What one report format adds to the common course of writing: its question on Esc and its pieces.
// Each Append call appends its pieces to the file and ends each with EndPiece().
class IReportForm
{
public:
    virtual ~IReportForm() = default;

    virtual const char* Question() const = 0;
    virtual void AppendPreamble(CReportFile& file) = 0;
    // number is the record's 1-based position in the store.
    virtual void AppendRecord(CReportFile& file, std::uint64_t number, const CDiscrepancy& record) = 0;
    // count is the number of records in the store, also when fewer were written.
    virtual void AppendTrailer(CReportFile& file, std::uint64_t count) = 0;
};

// What decides how a report looks, taken from the state when writing starts.
struct CReportLook
{
    bool bTwoAddresses = false; // the additional options were in force in the last comparison
    int nRadix = 10;
    bool bOem = false;
    std::string strFirstPath;
    std::string strSecondPath;
};
