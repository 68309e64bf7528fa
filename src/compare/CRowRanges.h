#pragma once

#include "compare/CDiscrepancy.h"

#include <cstdint>
#include <vector>

// Rows that leave the store and both lists together (the rows an edit has written): disjoint runs of
// store positions, added from the lowest row to the highest. Positions count as before the removal.
// Looking a row up is a binary search over the runs; erasing them from the store is one pass.
class CRowRanges
{
public:
    struct CRun
    {
        std::uint64_t m_nFirst = 0;
        std::uint64_t m_nCount = 0;
    };

    // Adds count rows from first on; first must not lie below the end of the rows added so far. Rows
    // that start where the last run ends extend it.
    void Add(std::uint64_t first, std::uint64_t count = 1);

    bool IsEmpty() const { return m_runs.empty(); }
    // The rows of all runs together.
    std::uint64_t RowCount() const { return m_nRows; }
    const std::vector<CRun>& Runs() const { return m_runs; }

    bool Contains(std::uint64_t row) const;
    // How many of the rows lie below row.
    std::uint64_t CountBelow(std::uint64_t row) const;
    // Where row stands once the rows are gone: its new position if it stays, else the position of the
    // next row that stays (the new row count when none does).
    std::uint64_t RowAfterRemoval(std::uint64_t row) const { return row - CountBelow(row); }

    // Erases the records at the rows from store, the others keeping their order. Every row must lie
    // within the store.
    void EraseFrom(CDiscrepancyArray& store) const;

private:
    // How many runs start at or below row (the last of them is the only one that may hold row).
    std::size_t RunsAtOrBelow(std::uint64_t row) const;

    std::vector<CRun> m_runs;
    std::vector<std::uint64_t> m_below; // m_below[i]: the rows of the runs before run i
    std::uint64_t m_nRows = 0;
};
