#pragma once

#include <cstdint>

// The settings of one comparison run, turned into numbers by ResolveOptions. Values that a run with the
// additional options off does not use keep what an earlier run left in them.
struct CResolvedSettings
{
    std::uint64_t m_nByteCount = 0;   // bytes to compare when m_nCountMode is 0
    std::uint64_t m_nSecondStart = 0; // read according to m_nSecondStartMode
    std::uint64_t m_nFirstStart = 0;
    int m_nCountMode = 0;       // 0 given number of bytes, 1 till the end of the file that ends first
    int m_nSecondStartMode = 0; // 0 shift forward from start, 1 shift backward from end, 2 address
    int m_nFirstStartMode = 0;
    bool m_bAdditional = false;                  // start positions and byte count are in force
    std::uint64_t m_nMaxDiscrepancies = 1000000; // 1 to 1,000,000; not used in the counting mode
    int m_nCompareMode = 0; // 0 display, 1 count only, 2 editing (first master), 3 editing (second master)
};
