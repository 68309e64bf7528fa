#pragma once

#include "compare/CDiscrepancy.h"
#include "compare/CDiscrepancyHistogram.h"
#include "document/CStoreObserver.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CRowRanges;

// The store of discrepancy records of the last comparison, in discovery order, with the histogram of
// where they lie. It owns its records: everybody reads them, and only its own calls change them, each
// announcing the change to the observers (the views), so that no caller has to tell the views by hand.
// It never holds more than kMaxDiscrepancies records. One thread: the one that runs the core.
class CDiscrepancyStore
{
public:
    // Observers stay registered until removed; each must outlive its registration.
    void AddObserver(CStoreObserver& observer);
    void RemoveObserver(CStoreObserver& observer);

    // --- Reading.
    const CDiscrepancyArray& Records() const { return m_records; }
    // The records, for the readers that take them all (the report writers, the row searches).
    operator const CDiscrepancyArray&() const { return m_records; }
    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    const CDiscrepancy& operator[](std::size_t row) const { return m_records[row]; }
    const CDiscrepancy& front() const { return m_records.front(); }
    CDiscrepancyArray::const_iterator begin() const { return m_records.begin(); }
    CDiscrepancyArray::const_iterator end() const { return m_records.end(); }
    const CDiscrepancyHistogram& Histogram() const { return m_histogram; }
    // The rows that hold a gap of an aligned comparison, in order (a plain comparison has none).
    const std::vector<std::uint32_t>& GapRows() const { return m_gapRows; }

    // --- Changing, each announced.
    // Destroys every record and empties the histogram (OnStoreReset).
    void Reset();
    // A run over layout's range begins: the histogram starts at 0 (OnHistogramChanged), and room is made
    // for nExpected records, or for fewer when the memory is short (never a failure here).
    void Start(const CHistogramLayout& layout, std::uint64_t nExpected);
    // Appends records, numbering them (m_nIndex) from nFirstIndex on (OnRowsAppended when there were any),
    // and adds the profile of the block they came from to the histogram (OnHistogramChanged when it
    // holds differences). Throws std::bad_alloc when there is no memory for them, the store then as it
    // was before.
    void Append(const std::vector<CDiscrepancy>& records, std::uint64_t nFirstIndex,
                const CBlockProfile& profile);
    // Ticks or unticks the records of rows first to last (OnChecksChanged).
    void SetChecked(std::uint64_t first, std::uint64_t last, bool bChecked);
    // Unticks the records of rows (OnChecksChanged over the first to the last of them).
    void Uncheck(const CRowRanges& rows);
    // The records of rows leave, the others keeping their order (OnRowsRemoving, OnRowsRemoved). The
    // histogram is left as it was: see RecountHistogram.
    void Remove(const CRowRanges& rows);
    // Counts the histogram again from the records that are left (OnHistogramChanged): after an edit has
    // verified that the bytes of the removed records were repaired, so that they no longer differ.
    void RecountHistogram();

private:
    template <typename FCall> void Announce(FCall call);

    void FindGapRows();

    CDiscrepancyArray m_records;
    std::vector<std::uint32_t> m_gapRows;
    CDiscrepancyHistogram m_histogram;
    std::vector<CStoreObserver*> m_observers;
};
