#pragma once

#include "compare/CDiscrepancy.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A piece of a way through two stretches: nLength pairs on the current diagonal (eGap None; the unequal
// ones are discrepancies) or a gap of nLength bytes that only one file holds.
struct CAlignMove
{
    EGap eGap = EGap::None;
    std::uint64_t nLength = 0;
};

// The cheapest way through the rests of two ranges that begin where the files agree, each discrepancy
// and each gap byte costing 1: the furthest-reaching diagonals for cost 0, 1, 2, ... (x and y being
// offsets in the first and second rest, a diagonal y - x), each run along its equal bytes, until one
// reaches both ends. Only to both ends: a way cut anywhere else favours the diagonals that reach the cut
// soonest, and costs more than it saves where edits lie close. Time and memory bounded: at most
// mostCost costs (a table of mostCost^2 offsets) and about kMostWork bytes compared and diagonals stepped.
class CExactAlignment
{
public:
    static constexpr std::size_t kMostCost = 1024;
    static constexpr std::uint64_t kMostWork = 8 << 20;

    // The moves of the way, in order, none of length 0; false (moves empty) when it costs more than
    // mostCost or the work passed kMostWork.
    bool Align(const std::uint8_t* x, std::size_t nx, const std::uint8_t* y, std::size_t ny,
               std::size_t mostCost, std::vector<CAlignMove>& moves);

    // The bytes compared and diagonals stepped by all alignments so far.
    std::uint64_t Looked() const { return m_nLooked; }

private:
    // A step of the way: one move of eMove (None: a discrepancy; none before the first run), then nRun
    // equal pairs.
    struct CStep
    {
        EGap eMove = EGap::None;
        std::size_t nRun = 0;
    };
    // The furthest offset x that a move from cost d - 1 reaches on diagonal k, before its run of equal
    // bytes (-1: none), and that move.
    std::int64_t Start(std::size_t d, std::int64_t k, EGap& eMove) const;
    std::int32_t& At(std::size_t d, std::int64_t k)
    {
        return m_arrFront[d * d + static_cast<std::size_t>(k + static_cast<std::int64_t>(d))];
    }
    std::int32_t At(std::size_t d, std::int64_t k) const
    {
        return m_arrFront[d * d + static_cast<std::size_t>(k + static_cast<std::int64_t>(d))];
    }
    // The way to both ends, on diagonal k at cost d, into moves.
    void Trace(std::size_t d, std::int64_t k, std::vector<CAlignMove>& moves);

    std::vector<CStep> m_arrSteps;

    std::vector<std::int32_t> m_arrFront; // cost d's offsets at d * d + k + d, -1 for none
    std::size_t m_nx = 0;
    std::size_t m_ny = 0;
    std::uint64_t m_nLooked = 0;
};
