#pragma once

#include <cstdint>
#include <vector>

// One position at which the two files differ. The second file's fields come first, as in the records
// that every reader of the store knows. m_bChecked is the master list's check mark of the row showing
// the record (the other list's marker reads the same flag); it fits in the padding, so a record is
// 32 bytes and 1,000,000 of them take 32 MB.
struct CDiscrepancy
{
    std::uint8_t m_nSecondByte = 0;
    std::uint8_t m_nFirstByte = 0;
    bool m_bChecked = false;
    std::uint64_t m_nSecondAddress = 0;
    std::uint64_t m_nFirstAddress = 0;
    std::int32_t m_nIndex = 0; // row at which the record was inserted (0-based)
};

// The store: records in discovery order (ascending addresses within a run), row i of both lists shows
// record i. It never holds more than kMaxDiscrepancies records.
using CDiscrepancyArray = std::vector<CDiscrepancy>;

inline constexpr std::uint64_t kMaxDiscrepancies = 1000000;
