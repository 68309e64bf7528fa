#pragma once

#include "document/CStoreObserver.h"
#include "document/CompareModes.h"
#include "views/CPacedCall.h"
#include "views/IListRelay.h"

#include <cstdint>

class CDiscrepancyList;
class CDiscrepancyStore;
class CRowRanges;

// The two discrepancy lists as a pair: follows the store's changes in both, relays scrolls, keys and check
// marks from one list to the other, and applies the frame's list operations to both. Owned by the main
// frame; the lists belong to their views. Rows are views of the store; check marks live in the records
// (m_bChecked). Observes the store from construction to destruction.
class CListPair : public IListRelay, public CStoreObserver
{
public:
    CListPair(CDiscrepancyStore& store, CDiscrepancyList& first, CDiscrepancyList& second);
    ~CListPair() override;
    CListPair(const CListPair&) = delete;
    CListPair& operator=(const CListPair&) = delete;

    CDiscrepancyList& List(ESide side);

    // Both lists show rows 0 to count - 1 of the store / no rows. In run mode new rows are shown at
    // most every kGrowInterval milliseconds (from the event loop); leaving run mode shows them all.
    void ShowRows(std::uint64_t count);
    void ClearRows();
    void SetRunMode(bool on);
    // Rows leave both lists around the store's erasing of their records: BeginRowRemoval(ranges) before,
    // EndRowRemoval() after. Every row of ranges is shown. Each list keeps its place and the kept rows'
    // selection (see CDiscrepancyList); nothing resets.
    void BeginRowRemoval(const CRowRanges& ranges);
    void EndRowRemoval();
    // The check marks of rows first to last may have changed in the store: both lists repaint them.
    void RefreshMarks(int first, int last);
    // Both lists bring row into view.
    void ShowRow(int row);
    static constexpr int kGrowInterval = 100;
    // At the end of a run: both lists fit their fixed row height to what a row shows.
    void MeasureRowHeight();
    // Check boxes on the master list and markers on the other in modes 2 and 3, neither in 0 and 1.
    void PrepareForMode(ECompareMode eMode);
    // Repaint the Code / Character column of both lists after a display setting changed.
    void RefreshCodes();
    void RefreshCharacters();
    void SetSyncScroll(bool on);
    void SetGridLines(bool on);
    void SetFullRowSelect(bool on);
    void SetShowSelAlways(bool on);
    // Tick / untick every row of the master list of side (which must show check boxes; else nothing); the
    // store's announcement repaints both lists without scrolling them.
    void CheckAll(ESide master);
    void RemoveCheck(ESide master);
    // The list of side shows check boxes and at least one of its rows is ticked.
    bool HasTickedRow(ESide side);
    // The difference map chose row: both lists go there, whether or not they scroll together.
    void GoToRow(int row);
    // The map's keys: row becomes both lists' current and only selected row, scrolled into view.
    void SelectRow(int row);
    // The row a person has picked: the lowest selected row of the first list, else of the second, else
    // the first row.
    int PickedRow();

    // What the store announces: rows shown (paced in run mode), removed, repainted, or all gone.
    void OnRowsAppended(std::uint64_t count) override { ShowRows(count); }
    void OnRowsRemoving(const CRowRanges& rows) override { BeginRowRemoval(rows); }
    void OnRowsRemoved() override { EndRowRemoval(); }
    void OnChecksChanged(std::uint64_t first, std::uint64_t last) override;
    void OnStoreReset() override { ClearRows(); }

    void SyncVScroll(ESide side, int action, int position) override;
    void SyncKey(ESide side, QKeyEvent* event) override;
    void MirrorCheck(ESide side, int row) override;

private:
    CDiscrepancyList& Other(ESide side);
    void SetAllChecked(ESide master, bool ticked);
    // Shows the rows that ShowRows asked for.
    void Grow();

    CDiscrepancyStore& m_store;
    CDiscrepancyList& m_first;
    CDiscrepancyList& m_second;
    // Every growth lays out a list in time that rises with its rows, so a run grows them in steps.
    bool m_bRunMode = false;
    std::uint64_t m_nRowsAsked = 0;
    CPacedCall m_growth;
};
