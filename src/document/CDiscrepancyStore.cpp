/*
 * Keeps the discrepancy records, the list of rows that are gaps and the histogram in step, and
 * tells the registered observers about each change. A run usually goes through Reset, Start and
 * then Append block by block; ticking and removal work on the rows gathered by then. The row
 * numbers in m_gapRows point into m_records, so whatever moves records must rebuild that list.
 * Observers are called synchronously, after the change, except that OnRowsRemoving comes before
 * it.
 */
#include "document/CDiscrepancyStore.h"

#include "compare/CRowRanges.h"
#include "platform/FileCalls.h"

#include <algorithm>
#include <new>

namespace
{
// Below this many records a room made ahead saves too little to be worth trying for.
constexpr std::size_t kLeastRoom = 4096;

// Room for count records, or for as many as the memory allows, halving the count until it is had: the
// records beyond it are then appended one by one, which may still find memory, or fail the run then.
void MakeRoom(CDiscrepancyArray& records, std::size_t count)
{
    // With count 10000 it tries 10000, then 5000, and gives up at 2500; a count below kLeastRoom
    // from the start tries nothing.
    for (; count >= kLeastRoom; count /= 2)
    {
        try
        {
            FileCall::Reserve(records, count);
            return;
        }
        catch (const std::bad_alloc&)
        {
        }
    }
}
} // namespace

void CDiscrepancyStore::AddObserver(CStoreObserver& observer)
{
    m_observers.push_back(&observer);
}

void CDiscrepancyStore::RemoveObserver(CStoreObserver& observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), &observer), m_observers.end());
}

template <typename FCall> void CDiscrepancyStore::Announce(FCall call)
{
    // An observer must not register or remove observers from within its call: that would change
    // the vector this loop is walking.
    for (CStoreObserver* observer : m_observers)
        call(*observer);
}

void CDiscrepancyStore::Reset()
{
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity of
    // the last run.
    CDiscrepancyArray().swap(m_records);
    m_gapRows.clear();
    m_histogram.Clear();
    Announce([](CStoreObserver& observer) { observer.OnStoreReset(); });
}

void CDiscrepancyStore::Start(const CHistogramLayout& layout, std::uint64_t nExpected)
{
    m_histogram.Start(layout);
    // The limit is applied while the count still has 64 bits, before the cast to std::size_t.
    MakeRoom(m_records, static_cast<std::size_t>(std::min(nExpected, kMaxDiscrepancies)));
    Announce([](CStoreObserver& observer) { observer.OnHistogramChanged(); });
}

void CDiscrepancyStore::Append(const std::vector<CDiscrepancy>& records, std::uint64_t nFirstIndex,
                               const CBlockProfile& profile)
{
    // The sizes to fall back to if memory runs out halfway through the block.
    const std::size_t nRecordsBefore = m_records.size();
    const std::size_t nGapsBefore = m_gapRows.size();
    try
    {
        for (CDiscrepancy record : records)
        {
            record.m_nIndex = static_cast<std::int32_t>(nFirstIndex++);
            // The row is read before the push_back, so it is the one this record is about to get.
            if (record.IsGap())
                m_gapRows.push_back(static_cast<std::uint32_t>(m_records.size()));
            m_records.push_back(record);
        }
    }
    catch (const std::bad_alloc&)
    {
        // Shrinking needs no new memory. The histogram has not been touched yet, so these two
        // vectors are all there is to undo.
        m_records.resize(nRecordsBefore);
        m_gapRows.resize(nGapsBefore);
        throw;
    }
    m_histogram.Merge(profile);
    const std::uint64_t count = m_records.size();
    if (!records.empty())
        Announce([count](CStoreObserver& observer) { observer.OnRowsAppended(count); });
    if (profile.stats.nDifferences != 0)
        Announce([](CStoreObserver& observer) { observer.OnHistogramChanged(); });
}

void CDiscrepancyStore::SetChecked(std::uint64_t first, std::uint64_t last, bool bChecked)
{
    // The last row is included, and both ends must be rows of the store.
    for (std::uint64_t row = first; row <= last; ++row)
        m_records[static_cast<std::size_t>(row)].m_bChecked = bChecked;
    Announce([first, last](CStoreObserver& observer) { observer.OnChecksChanged(first, last); });
}

void CDiscrepancyStore::Uncheck(const CRowRanges& rows)
{
    if (rows.IsEmpty())
        return;
    for (const CRowRanges::CRun& run : rows.Runs())
        for (std::uint64_t row = run.m_nFirst; row < run.m_nFirst + run.m_nCount; ++row)
            m_records[static_cast<std::size_t>(row)].m_bChecked = false;
    // One span covers all the runs: runs of rows 3 to 4 and 10 to 10 are announced as 3 to 10,
    // though 5 to 9 did not change.
    const std::uint64_t first = rows.Runs().front().m_nFirst;
    const std::uint64_t last = rows.Runs().back().m_nFirst + rows.Runs().back().m_nCount - 1;
    Announce([first, last](CStoreObserver& observer) { observer.OnChecksChanged(first, last); });
}

void CDiscrepancyStore::Remove(const CRowRanges& rows)
{
    if (rows.IsEmpty())
        return;
    // Observers hear of it while the row numbers still match the records, and can look up what is
    // about to go.
    Announce([&rows](CStoreObserver& observer) { observer.OnRowsRemoving(rows); });
    rows.EraseFrom(m_records);
    // Rows after a removed one move up: with rows 2 and 3 gone, a gap at row 7 is now at row 5.
    FindGapRows();
    Announce([](CStoreObserver& observer) { observer.OnRowsRemoved(); });
}

void CDiscrepancyStore::FindGapRows()
{
    m_gapRows.clear();
    for (std::size_t row = 0; row < m_records.size(); ++row)
        if (m_records[row].IsGap())
            m_gapRows.push_back(static_cast<std::uint32_t>(row));
}

void CDiscrepancyStore::RecountHistogram()
{
    m_histogram.Recount(m_records);
    Announce([](CStoreObserver& observer) { observer.OnHistogramChanged(); });
}
