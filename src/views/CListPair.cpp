/*
 * Passes each change in the store, and each action on one list, on to the list or lists it
 * concerns. Appended rows arrive as a total: ShowRows keeps the latest one, and the paced call
 * decides when Grow gives it to both models, so the remembered count must stay true while a growth
 * is waiting. Ticking all rows goes through the master's model alone; the repaint of both lists
 * comes back from the store through OnChecksChanged.
 */
#include "views/CListPair.h"

#include "compare/CRowRanges.h"
#include "document/CDiscrepancyStore.h"
#include "views/CDiscrepancyList.h"

#include <QItemSelectionModel>
#include <algorithm>

using EMarks = CDiscrepancyModel::EMarks;

// m_growth is the last member, so it is destroyed first and its timer cannot call Grow once the
// other members are going.
CListPair::CListPair(CDiscrepancyStore& store, CDiscrepancyList& first, CDiscrepancyList& second)
    : m_store(store), m_first(first), m_second(second), m_growth(kGrowInterval, [this] { Grow(); })
{
    m_first.SetRelay(this);
    m_second.SetRelay(this);
    m_store.AddObserver(*this);
}

CListPair::~CListPair()
{
    m_store.RemoveObserver(*this);
}

CDiscrepancyList& CListPair::List(ESide side)
{
    return side == kSecondSide ? m_second : m_first;
}

CDiscrepancyList& CListPair::Other(ESide side)
{
    return side == kSecondSide ? m_first : m_second;
}

void CListPair::ShowRows(std::uint64_t count)
{
    // The count is a total, not an increment, so a newer request replaces an older one: 100, 250
    // and 400 asked for within one interval end in one Grow with 400.
    m_nRowsAsked = count;
    if (m_bRunMode)
        m_growth.Request();
    else
        m_growth.Now();
}

void CListPair::Grow()
{
    m_first.Model().ShowRows(m_nRowsAsked);
    m_second.Model().ShowRows(m_nRowsAsked);
}

void CListPair::ClearRows()
{
    // A growth still put off would otherwise run after the lists were emptied.
    m_growth.Cancel();
    m_nRowsAsked = 0;
    m_first.Model().ClearRows();
    m_second.Model().ClearRows();
}

void CListPair::SetRunMode(bool on)
{
    m_bRunMode = on;
    m_first.SetRunMode(on);
    m_second.SetRunMode(on);
    if (on)
        m_growth.Forget(); // the first rows of a run show at once
    else
        m_growth.Flush();
}

void CListPair::BeginRowRemoval(const CRowRanges& ranges)
{
    // Lowered before the rows go, so that a growth still put off does not ask for erased records:
    // 1000 asked for less 300 removed leaves 700. The minimum keeps the unsigned count from
    // wrapping below zero.
    m_nRowsAsked -= std::min(m_nRowsAsked, ranges.RowCount());
    m_first.BeginRowRemoval(ranges);
    m_second.BeginRowRemoval(ranges);
}

void CListPair::EndRowRemoval()
{
    m_first.EndRowRemoval();
    m_second.EndRowRemoval();
}

void CListPair::MeasureRowHeight()
{
    m_first.MeasureRowHeight();
    m_second.MeasureRowHeight();
}

void CListPair::PrepareForMode(ECompareMode eMode)
{
    const bool bEditing = IsEditing(eMode);
    const bool bFirstMaster = eMode == ECompareMode::FirstMaster;
    // An editing mode other than FirstMaster makes the second list the master.
    m_first.SetMarks(!bEditing ? EMarks::None : bFirstMaster ? EMarks::CheckBoxes : EMarks::Markers);
    m_second.SetMarks(!bEditing ? EMarks::None : bFirstMaster ? EMarks::Markers : EMarks::CheckBoxes);
}

void CListPair::RefreshCodes()
{
    m_first.Model().RefreshColumn(CDiscrepancyModel::kCodeColumn);
    m_second.Model().RefreshColumn(CDiscrepancyModel::kCodeColumn);
}

void CListPair::RefreshCharacters()
{
    m_first.Model().RefreshColumn(CDiscrepancyModel::kCharacterColumn);
    m_second.Model().RefreshColumn(CDiscrepancyModel::kCharacterColumn);
}

void CListPair::SetSyncScroll(bool on)
{
    m_first.SetSyncScroll(on);
    m_second.SetSyncScroll(on);
}

void CListPair::SetGridLines(bool on)
{
    m_first.setShowGrid(on);
    m_second.setShowGrid(on);
}

void CListPair::SetFullRowSelect(bool on)
{
    m_first.SetFullRowSelect(on);
    m_second.SetFullRowSelect(on);
}

void CListPair::SetShowSelAlways(bool on)
{
    m_first.SetShowSelAlways(on);
    m_second.SetShowSelAlways(on);
}

void CListPair::SetAllChecked(ESide master, bool ticked)
{
    CDiscrepancyModel& model = List(master).Model();
    if (model.Marks() != EMarks::CheckBoxes)
        return;
    model.SetAllChecked(ticked);
}

void CListPair::CheckAll(ESide master)
{
    SetAllChecked(master, true);
}

void CListPair::RemoveCheck(ESide master)
{
    SetAllChecked(master, false);
}

bool CListPair::HasTickedRow(ESide side)
{
    return List(side).Model().HasTickedRow();
}

void CListPair::GoToRow(int row)
{
    // Both lists hold the same rows; the synchronisation setting is about scrolling by hand.
    m_first.GoToRow(row);
    m_second.GoToRow(row);
}

void CListPair::SelectRow(int row)
{
    for (CDiscrepancyList* list : {&m_first, &m_second})
    {
        // Checked for each list before it is touched; a row that the first list does not show
        // leaves both as they were.
        if (row < 0 || row >= list->RowCount())
            return;
        list->selectionModel()->setCurrentIndex(
            list->Model().index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->EnsureRowVisible(row);
    }
}

int CListPair::PickedRow()
{
    for (const CDiscrepancyList* list : {&m_first, &m_second})
        if (const int row = list->LowestSelectedRow(); row >= 0)
            return row;
    // Also the answer when nothing is selected or the lists are empty, so a caller cannot tell
    // that from a picked first row.
    return 0;
}

void CListPair::SyncVScroll(ESide side, int action, int position)
{
    Other(side).FollowVScroll(action, position);
}

void CListPair::SyncKey(ESide side, QKeyEvent* event)
{
    Other(side).ReplayKey(event);
}

void CListPair::OnChecksChanged(std::uint64_t first, std::uint64_t last)
{
    // Qt's models number rows with int, so the store's 64-bit row numbers must fit one.
    RefreshMarks(static_cast<int>(first), static_cast<int>(last));
}

void CListPair::RefreshMarks(int first, int last)
{
    m_first.Model().RefreshMarks(first, last);
    m_second.Model().RefreshMarks(first, last);
}

void CListPair::ShowRow(int row)
{
    m_first.EnsureRowVisible(row);
    m_second.EnsureRowVisible(row);
}

void CListPair::MirrorCheck(ESide side, int row)
{
    // Only the other list is repainted and scrolled; the tick is in the record that both show.
    CDiscrepancyList& other = Other(side);
    other.Model().RefreshMarks(row, row);
    other.EnsureRowVisible(row);
}
