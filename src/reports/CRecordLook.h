#pragma once

#include "compare/CDiscrepancy.h"
#include "document/CRunEnd.h"

#include <cstdint>
#include <string>

class CComparisonState;

// How records look wherever they are written, printed or exported: the layout (one address column, or
// two when the additional options were in force in the last comparison or it was aligned), the code
// radix (2, 8, 10 or 16) and the character decoding (OEM or ANSI). Taken from the state when the writing
// starts. An aligned comparison's store holds gaps among its discrepancies: bAligned, and how many of its
// records are gaps with the bytes in them, for the reports' summaries. How the run ended, and the line
// that says so when it did not complete (RunEndNote), end every report.
struct CRecordLook
{
    bool bTwoAddresses = false;
    int nRadix = 10;
    bool bOem = false;
    bool bAligned = false;
    std::uint64_t nGaps = 0;
    std::uint64_t nGapBytes = 0;
    // The store the look was taken of, for a format that reads a record's neighbours (the edit script).
    const CDiscrepancyArray* pRecords = nullptr;
    CRunEnd end;
    std::string strEndNote; // empty after a completed run
};

CRecordLook LookOf(const CComparisonState& state);

// The discrepancies among count records of an aligned store and its gaps, for a report's summary:
// "D, gaps: G (B bytes)" in plain decimal digits ("(1 byte)" for one).
std::string AlignedCounts(const CRecordLook& look, std::uint64_t count);
