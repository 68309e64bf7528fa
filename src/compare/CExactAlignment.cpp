/*
 * Finds a cheapest way through two byte stretches by raising the cost one step at a time and
 * recording how far each diagonal gets. Align fills one row of the table per cost, with Start
 * picking the best move out of the row before. Once a diagonal reaches both ends, Trace walks the
 * rows backwards, asking Start the same questions again, so rows must stay unchanged until it is
 * done.
 */
#include "compare/CExactAlignment.h"

#include "compare/ByteScan.h"
#include "compare/CNearestRealignment.h"

#include <algorithm>

// Of equally far moves a discrepancy, then a byte only the first holds: traced back from the end, ties
// leave discrepancies and gaps in the second file first.
std::int64_t CExactAlignment::Start(std::size_t d, std::int64_t k, EGap& eMove) const
{
    const auto last = static_cast<std::int64_t>(d) - 1;
    const auto nx = static_cast<std::int64_t>(m_nx), ny = static_cast<std::int64_t>(m_ny);
    std::int64_t best = -1;
    const auto offer = [&](std::int64_t from, std::int64_t step, std::int64_t x, EGap e)
    {
        // Row d - 1 holds diagonals -last to last only; an index outside it would land in a
        // neighbouring row.
        if (from < -last || from > last || At(d - 1, from) < 0)
            return;
        x += At(d - 1, from) + step;
        // The strict comparison keeps the earlier offer on a tie, so the order of the three calls
        // below decides it.
        if (x <= nx && x + k <= ny && x > best)
        {
            best = x;
            eMove = e;
        }
    };
    offer(k, 1, 0, EGap::None);
    offer(k + 1, 1, 0, EGap::InFirst);
    offer(k - 1, 0, 0, EGap::InSecond);
    return best;
}

bool CExactAlignment::Align(const std::uint8_t* x, std::size_t nx, const std::uint8_t* y, std::size_t ny,
                            std::size_t mostCost, std::vector<CAlignMove>& moves)
{
    moves.clear();
    m_nx = nx;
    m_ny = ny;
    std::uint64_t work = 0;
    for (std::size_t d = 0; d <= mostCost && work <= kMostWork; ++d)
    {
        // Rows 0 to d take (d + 1)^2 entries: row 2 fills 4 to 8.
        if (m_arrFront.size() < (d + 1) * (d + 1))
            m_arrFront.resize((d + 1) * (d + 1));
        const auto top = static_cast<std::int64_t>(d);
        work += 2 * d + 1;
        for (std::int64_t k = -top; k <= top; ++k)
        {
            EGap eMove = EGap::None;
            std::int64_t at = d == 0 ? 0 : Start(d, k, eMove);
            if (at >= 0)
            {
                const auto a = static_cast<std::size_t>(at), b = static_cast<std::size_t>(at + k);
                const std::size_t run = FindDifference(x + a, y + b, std::min(nx - a, ny - b));
                work += run;
                at += static_cast<std::int64_t>(run);
                if (a + run == nx && b + run == ny)
                {
                    m_nLooked += work;
                    Trace(d, k, moves);
                    return true;
                }
            }
            At(d, k) = static_cast<std::int32_t>(at);
        }
    }
    m_nLooked += work;
    return false;
}

void CExactAlignment::Trace(std::size_t d, std::int64_t k, std::vector<CAlignMove>& moves)
{
    std::int64_t at = static_cast<std::int64_t>(m_nx);
    m_arrSteps.clear();
    for (;; --d)
    {
        EGap eMove = EGap::None;
        const std::int64_t start = d == 0 ? 0 : Start(d, k, eMove);
        // The run's length is not stored; it is the recorded offset less where the move landed.
        m_arrSteps.push_back({eMove, static_cast<std::size_t>(at - start)});
        if (d == 0)
            break;
        k += eMove == EGap::InSecond ? -1 : eMove == EGap::InFirst ? 1 : 0;
        at = At(d - 1, k);
    }
    const auto push = [&moves](EGap eGap, std::uint64_t length)
    {
        if (length == 0)
            return;
        if (!moves.empty() && moves.back().eGap == eGap)
            moves.back().nLength += length;
        else
            moves.push_back({eGap, length});
    };
    // The steps were traced from the end: the first run is the last of them, and has no move before it.
    push(EGap::None, m_arrSteps.back().nRun);
    // For "ab" against "b" the steps give a gap of 1 in the first, then 1 pair; the empty first
    // run is dropped.
    for (std::size_t i = m_arrSteps.size() - 1; i-- > 0;)
    {
        push(m_arrSteps[i].eMove, 1);
        push(EGap::None, m_arrSteps[i].nRun);
    }
}
