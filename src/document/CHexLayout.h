#pragma once

#include "compare/CDiscrepancy.h"
#include "compare/CHistogramLayout.h"
#include "compare/ESide.h"
#include "document/CDiscrepancyStore.h"

#include <cstdint>
#include <memory>
#include <vector>

// How the hex context lays the two files out side by side, line for line, nWidth bytes a line (8, 16 or
// 32). The first file's lines start at multiples of the width; the second file's line beside it shows
// the partner addresses, those the comparison paired with the first file's: with start offsets, the
// second file's address is the first's plus nSecondStart - nFirstStart, otherwise the same. Lines run
// from the first that holds a byte of either file to the last. A line's address on a side may lie
// before that file's start (negative) or past its end: those cells hold no byte. Sizes and addresses are
// those of files (below 2^63). A small value, copied freely.
//
// After an aligned comparison the lines follow its gaps: the lines are cut into pieces at every gap of
// the store. A gap's piece shows its bytes on the side that holds them and blank cells on the other;
// the piece after it starts a new line on both sides where the files continue, so that the bytes the
// comparison pairs stand on the same line again. A piece's last line may be short; its other cells
// are blank (LineBytes).
class CHexLayout
{
public:
    static constexpr unsigned kMaxWidth = 32;

    CHexLayout() = default;
    // range: the last comparison's range (nTotal 0: none, nothing is compared or differs). pAligned: the
    // store of an aligned comparison, whose gaps the lines follow; nullptr otherwise. Throws std::bad_alloc
    // when there is no memory for the pieces of the gaps.
    CHexLayout(const CHistogramLayout& range, std::uint64_t nFirstSize, std::uint64_t nSecondSize,
               unsigned nWidth, const CDiscrepancyStore* pAligned = nullptr);

    unsigned Width() const { return m_nWidth; }
    std::uint64_t LineCount() const { return m_nLines; }
    std::uint64_t Size(ESide side) const { return side == kSecondSide ? m_nSecondSize : m_nFirstSize; }
    const CHistogramLayout& Range() const { return m_range; }

    // The address of line's first cell in the file of side; negative before the file's start. Past the
    // last line, the address after the last line's cells.
    std::int64_t LineAddress(std::uint64_t line, ESide side) const;
    // How many of line's cells on side belong to its piece: Width(), fewer on a piece's last line, none
    // on the side that lacks a gap's bytes.
    unsigned LineBytes(std::uint64_t line, ESide side) const;
    // The line that shows address of side (a line past the last for an address past both ends).
    std::uint64_t LineOf(ESide side, std::uint64_t address) const;
    // Whether address of side lies in the compared range.
    bool IsCompared(ESide side, std::int64_t address) const;

private:
    // A run of lines that show both files at a constant distance, or a gap's bytes on one side only.
    struct CPiece
    {
        std::uint64_t nFirstLine = 0;
        std::int64_t arrStart[2] = {};  // of each side's first cell, index 0 the first file
        std::uint64_t arrBytes[2] = {}; // on each side: the same when paired, 0 on a gap's other side
    };

    void CutAtGaps(const CDiscrepancyStore& store);
    void AddPiece(std::int64_t nFirst, std::int64_t nSecond, std::uint64_t nFirstBytes,
                  std::uint64_t nSecondBytes, std::vector<CPiece>& pieces);
    const CPiece& PieceOf(std::uint64_t line) const;

    CHistogramLayout m_range;
    std::uint64_t m_nFirstSize = 0;
    std::uint64_t m_nSecondSize = 0;
    unsigned m_nWidth = 16;
    std::int64_t m_nDelta = 0;     // second address minus first address on a line
    std::int64_t m_nFirstBase = 0; // the first file's address of line 0
    std::uint64_t m_nLines = 0;
    std::shared_ptr<const std::vector<CPiece>> m_pPieces; // after an aligned comparison with gaps
    // The second file's compared bytes: the range's count, and after an aligned comparison that count
    // with the bytes the gaps added to or took from the second file.
    std::uint64_t m_nSecondTotal = 0;
};
