#pragma once

#include "compare/CBlockProfile.h"
#include "compare/CDiscrepancy.h"
#include "compare/CHistogramLayout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What the scan of one block found. Records are in address order and not yet numbered (m_nIndex 0);
// the run numbers them when it merges the block.
struct CBlockScan
{
    std::vector<CDiscrepancy> arrRecords; // empty when counting only
    std::size_t nScanned = 0; // bytes looked at: the block, or up to the record that used up the budget
    CBlockProfile profile;    // the histogram's part of the bytes looked at

    // Positions found to differ (the records' count when recording).
    std::uint64_t Differences() const { return profile.stats.nDifferences; }
};

// Scans count bytes of two equally long buffers that hold the files from firstBase and secondBase. When
// countOnly, it only counts; otherwise it records each differing position until budget records (at least
// 1) are made, and stops there. The profile places the bytes looked at in layout's buckets. Pure: touches
// nothing but its result, so any thread may run it.
CBlockScan ScanBlock(const std::uint8_t* first, const std::uint8_t* second, std::size_t count,
                     std::uint64_t firstBase, std::uint64_t secondBase, bool countOnly, std::uint64_t budget,
                     const CHistogramLayout& layout);
