#pragma once

#include "compare/CDifferenceStats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace StatsBuilderDetail
{
// The runs inside a group of eight positions, by its mask.
struct CLaneRuns
{
    std::uint8_t nLead;    // set bits from bit 0 up
    std::uint8_t nTrail;   // set bits from bit 7 down
    std::uint8_t nLongest; // the longest stretch of set bits
    std::uint8_t nStarts;  // stretches of set bits
    std::uint8_t nCount;   // set bits
};

constexpr std::array<CLaneRuns, 256> MakeLaneRuns()
{
    std::array<CLaneRuns, 256> table{};
    for (unsigned mask = 0; mask < 256; ++mask)
    {
        unsigned lead = 0, trail = 0, longest = 0, starts = 0, current = 0;
        while (lead < 8 && (mask >> lead & 1) != 0)
            ++lead;
        while (trail < 8 && (mask >> (7 - trail) & 1) != 0)
            ++trail;
        for (unsigned bit = 0; bit < 8; ++bit)
        {
            const bool set = (mask >> bit & 1) != 0;
            starts += set && current == 0 ? 1 : 0;
            current = set ? current + 1 : 0;
            longest = std::max(longest, current);
        }
        table[mask] = {static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail),
                       static_cast<std::uint8_t>(longest), static_cast<std::uint8_t>(starts),
                       static_cast<std::uint8_t>(std::popcount(mask))};
    }
    return table;
}
inline constexpr std::array<CLaneRuns, 256> kLaneRuns = MakeLaneRuns();
} // namespace StatsBuilderDetail

// Builds the stats of a stretch from its positions in address order: runs of equal positions, single
// differing positions, and groups of eight given as a mask (bit k set: the k-th of them differs). Fast
// enough for the scan's inner loop.
class CStatsBuilder
{
public:
    // count equal positions.
    void Equal(std::uint64_t count)
    {
        if (count == 0)
            return;
        EndRun();
        m_nLength += count;
    }

    // One differing position; x is its two bytes exclusive-or'ed (not 0).
    void Differ(std::uint8_t x)
    {
        if (m_nCurrent == 0)
            ++m_stats.nRuns;
        ++m_nCurrent;
        ++m_nLength;
        ++m_stats.nDifferences;
        // x is not 0: one bit when clearing the lowest leaves nothing (no popcount, which the processors
        // built for may lack).
        m_stats.nOneBit += (x & (x - 1)) == 0 ? 1 : 0;
    }

    // Eight positions; bit k of mask is set when the k-th differs, nOneBit of them differ in one bit.
    void Eight(unsigned mask, unsigned nOneBit)
    {
        m_nLength += 8;
        m_stats.nOneBit += nOneBit;
        if (mask == 0xFF)
        {
            m_stats.nDifferences += 8;
            if (m_nCurrent == 0)
                ++m_stats.nRuns;
            m_nCurrent += 8;
            return;
        }
        const StatsBuilderDetail::CLaneRuns& runs = StatsBuilderDetail::kLaneRuns[mask];
        m_stats.nDifferences += runs.nCount;
        // The open run goes on through the group's leading differences and ends inside the group.
        const bool bContinued = m_nCurrent > 0 && (mask & 1) != 0;
        m_stats.nRuns += runs.nStarts - (bContinued ? 1 : 0);
        m_nCurrent += runs.nLead;
        EndRun();
        m_stats.nLongest = std::max<std::uint64_t>(m_stats.nLongest, runs.nLongest);
        m_nCurrent = runs.nTrail;
    }

    CDifferenceStats Finish() const
    {
        CDifferenceStats stats = m_stats;
        stats.nLength = m_nLength;
        stats.nTrailing = m_nCurrent;
        stats.nLongest = std::max(stats.nLongest, m_nCurrent);
        if (!m_bEqualSeen)
            stats.nLeading = m_nCurrent;
        return stats;
    }

private:
    void EndRun()
    {
        if (!m_bEqualSeen)
        {
            m_stats.nLeading = m_nCurrent;
            m_bEqualSeen = true;
        }
        m_stats.nLongest = std::max(m_stats.nLongest, m_nCurrent);
        m_nCurrent = 0;
    }

    CDifferenceStats m_stats;
    std::uint64_t m_nLength = 0;
    std::uint64_t m_nCurrent = 0; // length of the run still open at the end
    bool m_bEqualSeen = false;
};
