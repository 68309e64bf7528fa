#pragma once

#include <cstdint>

// How a comparison run ended, beyond its summary: front ends that report more than the window does
// (kiv-cli's exit status and its note on standard error) read it.
struct CRunEnd
{
    // A person stopped the run (Yes to "Interrupt comparison?") before the end of its range. The
    // addresses are then those of the first byte of each file that was not compared.
    bool bInterrupted = false;
    // The run stopped at its limit of discrepancies before the end of its range; the addresses are then
    // those of the first byte of each file after the last discrepancy kept.
    bool bLimitReached = false;
    std::uint64_t nFirstNext = 0;
    std::uint64_t nSecondNext = 0;
    // The bytes of the range after those addresses, not compared.
    std::uint64_t nRemaining = 0;
};
