#pragma once

#include "document/CompareModes.h"

#include <cstdint>

// The settings of one comparison run, turned into numbers by ResolveOptions. Values that a run with the
// additional options off does not use keep what an earlier run left in them.
struct CResolvedSettings
{
    std::uint64_t m_nByteCount = 0;   // bytes to compare when m_nCountMode is EByteCount::Given
    std::uint64_t m_nSecondStart = 0; // read according to m_nSecondStartMode
    std::uint64_t m_nFirstStart = 0;
    EByteCount m_nCountMode = EByteCount::Given;
    EStart m_nSecondStartMode = EStart::Forward;
    EStart m_nFirstStartMode = EStart::Forward;
    bool m_bAdditional = false;                  // start positions and byte count are in force
    std::uint64_t m_nMaxDiscrepancies = 1000000; // 1 to 1,000,000; not used in the counting mode
    ECompareMode m_nCompareMode = ECompareMode::Display;
    bool m_bAlign = false; // an aligned comparison (never in the editing modes)
};
