#pragma once

#include <cstdint>
#include <vector>

// Which file holds the bytes of a gap: a stretch that only one file of an aligned comparison holds.
enum class EGap : std::uint8_t
{
    None,     // a discrepancy: a byte of each file at a position the comparison pairs
    InFirst,  // the first file holds the bytes (removed from the second)
    InSecond, // the second file holds the bytes (inserted into it)
};

// One position at which the two files differ, or in an aligned comparison one gap. The second file's
// fields come first, as in the records that every reader of the store knows. m_bChecked is the master
// list's check mark of the row showing the record (the other list's marker reads the same flag). A gap's
// addresses are where it starts in the file that holds it and where the other file continues; its bytes
// are 0 and its length is split over two halves that fit in the padding, so a record is 32 bytes either
// way and 1,000,000 of them take 32 MB.
struct CDiscrepancy
{
    std::uint8_t m_nSecondByte = 0;
    std::uint8_t m_nFirstByte = 0;
    bool m_bChecked = false;
    EGap m_eGap = EGap::None;
    std::uint32_t m_nGapLow = 0;
    std::uint64_t m_nSecondAddress = 0;
    std::uint64_t m_nFirstAddress = 0;
    std::int32_t m_nIndex = 0; // row at which the record was inserted (0-based)
    std::uint32_t m_nGapHigh = 0;

    bool IsGap() const { return m_eGap != EGap::None; }
    std::uint64_t GapLength() const { return std::uint64_t{m_nGapHigh} << 32 | m_nGapLow; }
    void SetGapLength(std::uint64_t length)
    {
        m_nGapLow = static_cast<std::uint32_t>(length);
        m_nGapHigh = static_cast<std::uint32_t>(length >> 32);
    }
};
static_assert(sizeof(CDiscrepancy) == 32);

// The store: records in discovery order (ascending addresses within a run), row i of both lists shows
// record i. It never holds more than kMaxDiscrepancies records.
using CDiscrepancyArray = std::vector<CDiscrepancy>;

inline constexpr std::uint64_t kMaxDiscrepancies = 1000000;
