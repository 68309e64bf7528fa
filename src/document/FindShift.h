#pragma once

#include "document/CMessage.h"

#include <cstddef>
#include <cstdint>

class CComparisonState;

// Bytes that must be equal at a realignment, and the window searched by default and at most.
inline constexpr std::size_t kShiftMatchLength = 64;
inline constexpr std::uint64_t kDefaultShiftWindow = 1 << 20;
inline constexpr std::uint64_t kMaxShiftWindow = 1 << 24;

enum class EShiftOutcome
{
    Found,
    NotFound,    // no realignment within the window
    Interrupted, // the person stopped the search
    Failed       // a file could not be read (already reported)
};

// Addresses are those of each file.
struct CShiftResult
{
    EShiftOutcome outcome = EShiftOutcome::NotFound;
    std::uint64_t nFirstAddress = 0;
    std::uint64_t nSecondAddress = 0;
};

// Find Shift as a long operation over the two open files of state: reads up to window + 64 bytes of each
// file from firstFrom and secondFrom (a discrepancy's two addresses) through the read handles, and looks
// for the realignment that an aligned comparison would take there (CNearestRealignment), with both
// offsets at most window past those addresses and 64 equal bytes from them, at the files' ends too.
// Shows progress, asks "Interrupt search for a shift?" on Esc, and reports a read error ("Cannot read
// the file %s", "Error Reading File") or a want of memory for the bytes or the tables ("Not enough memory
// to compare the files"), both Failed. window is 1 to kMaxShiftWindow.
CShiftResult FindShift(CComparisonState& state, std::uint64_t firstFrom, std::uint64_t secondFrom,
                       std::uint64_t window);

// Where a search found the files to realign, both addresses in sixteen hexadecimal digits as the lists
// show them.
CMessage RealignmentMessage(const CShiftResult& result);
// That no realignment lies within window bytes, the size grouped in thousands.
CMessage NoRealignmentMessage(std::uint64_t window);
