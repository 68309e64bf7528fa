/*
 * Add builds sorted runs and, beside them, running totals of the rows before each; lookups find
 * the last run starting at or below a row and combine the two, while EraseFrom closes the gaps in
 * the store.
 */
#include "compare/CRowRanges.h"

#include <algorithm>

void CRowRanges::Add(std::uint64_t first, std::uint64_t count)
{
    if (count == 0)
        return;
    if (!m_runs.empty() && m_runs.back().m_nFirst + m_runs.back().m_nCount == first)
        m_runs.back().m_nCount += count;
    else
    {
        m_runs.push_back({first, count});
        // Taken before m_nRows grows, so it excludes the new run; extending the last run leaves it
        // right.
        m_below.push_back(m_nRows);
    }
    m_nRows += count;
}

std::size_t CRowRanges::RunsAtOrBelow(std::uint64_t row) const
{
    return static_cast<std::size_t>(std::upper_bound(m_runs.begin(), m_runs.end(), row,
                                                     [](std::uint64_t r, const CRun& run)
                                                     { return r < run.m_nFirst; }) -
                                    m_runs.begin());
}

bool CRowRanges::Contains(std::uint64_t row) const
{
    const std::size_t runs = RunsAtOrBelow(row);
    return runs > 0 && row - m_runs[runs - 1].m_nFirst < m_runs[runs - 1].m_nCount;
}

std::uint64_t CRowRanges::CountBelow(std::uint64_t row) const
{
    const std::size_t runs = RunsAtOrBelow(row);
    if (runs == 0)
        return 0;
    const CRun& run = m_runs[runs - 1];
    // With runs {2, 3} and {10, 2}, row 11 gives 3 + min(2, 1) = 4, and row 7 gives 0 + min(3, 5)
    // = 3.
    return m_below[runs - 1] + std::min(run.m_nCount, row - run.m_nFirst);
}

void CRowRanges::EraseFrom(CDiscrepancyArray& store) const
{
    if (m_runs.empty())
        return;
    auto kept = store.begin() + static_cast<std::ptrdiff_t>(m_runs.front().m_nFirst);
    for (std::size_t i = 0; i < m_runs.size(); ++i)
    {
        const auto from =
            store.begin() + static_cast<std::ptrdiff_t>(m_runs[i].m_nFirst + m_runs[i].m_nCount);
        const auto to = i + 1 < m_runs.size()
                            ? store.begin() + static_cast<std::ptrdiff_t>(m_runs[i + 1].m_nFirst)
                            : store.end();
        // Records between runs move down: for 8 records and runs {1, 2} and {5, 1}, 3 to 4 go to
        // 1, 6 to 7 go to 3, and the erase starts at 5.
        kept = std::move(from, to, kept);
    }
    store.erase(kept, store.end());
}
