#pragma once

#include <cstdint>

class CRowRanges;

// What a view of the discrepancy store follows. Each call comes after the change it announces, but
// OnRowsRemoving, which comes before the records leave (rows counted as they were). Rows are store
// positions: row i of a list shows record i. Every call does nothing unless a view overrides it.
class CStoreObserver
{
public:
    virtual ~CStoreObserver() = default;

    // Records were appended: the store now holds count of them.
    virtual void OnRowsAppended(std::uint64_t /*count*/) {}
    // The records at rows leave the store (OnRowsRemoving), and have left it (OnRowsRemoved).
    virtual void OnRowsRemoving(const CRowRanges& /*rows*/) {}
    virtual void OnRowsRemoved() {}
    // The check marks of rows first to last may have changed.
    virtual void OnChecksChanged(std::uint64_t /*first*/, std::uint64_t /*last*/) {}
    // The store holds no records and its histogram no buckets.
    virtual void OnStoreReset() {}
    // The histogram changed: a run started or grew it, or it was counted again.
    virtual void OnHistogramChanged() {}
};
