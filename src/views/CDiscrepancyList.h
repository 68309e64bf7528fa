#pragma once

#include "compare/ESide.h"
#include "views/CDiscrepancyModel.h"
#include "views/CUniformRowView.h"

#include <array>

class CComparisonState;
class CLabelSelectionDelegate;
class CRowRanges;
class IListRelay;
class QKeyEvent;

// One file's side of the discrepancies: a table of uniform rows over a model that reads the store, with
// the columns "Address", "Code" and "Character". Rows appear as the comparison finds them; rows added
// below a full viewport only extend the scroll bar, so a run does not repaint what did not change.
// With synchronised scrolling on, scroll-bar scrolls and the eight navigation keys go to the partner
// list too (through the relay); every other key is processed by neither list. In an editing mode the
// master list's ticks, and its current row, are passed on so that the partner shows the marker. While a
// hex pane has the focus, the selection shows in grey, as an inactive one.
class CDiscrepancyList : public CUniformRowView
{
    Q_OBJECT

public:
    CDiscrepancyList(CComparisonState& state, ESide side, QWidget* parent = nullptr);

    ESide Side() const { return m_nSide; }
    void SetRelay(IListRelay* relay) { m_pRelay = relay; }
    CDiscrepancyModel& Model() { return *m_pModel; }

    // Column widths live in the settings under section/"Width" as "%d %d %d". With nothing stored the
    // Address column fits a whole address (with its check box or marker) in the list's font, the
    // others are 120 pixels. A short or malformed string applies the widths it holds; the other
    // columns keep theirs.
    void SetWidthSection(const QString& section) { m_strSection = section; }
    void LoadColumnWidths();
    void SaveColumnWidths() const;
    using CColumnWidths = std::array<int, CDiscrepancyModel::kColumnCount>;
    // The widths a stored value gives: each leading number that is a usable width (1 to
    // QWIDGETSIZE_MAX) replaces the width of its column in widths.
    static CColumnWidths ReadColumnWidths(const QString& text, CColumnWidths widths);

    int RowCount() const;
    // The height that shows rows whole rows under the header, with the frame and the horizontal scroll
    // bar when it is shown.
    int HeightForRows(int rows) const;
    // Go To: clears the selection of the lowest selected row, takes the focus, selects row (the focus
    // mark stays) and scrolls it entirely into view.
    void SelectFoundRow(int row);
    // Scrolls vertically, if needed, so that row is entirely visible; never relayed.
    void EnsureRowVisible(int row);
    // The difference map: row becomes the current and only selected row, at the top of the view.
    void GoToRow(int row);
    // The lowest selected row, or -1.
    int LowestSelectedRow() const;

    // Rows leaving, around the caller's erasing of their records (see CDiscrepancyModel): the current row
    // and the top row in view stay on their records, or go to the next row kept (the current row to the
    // last row when none follows); the kept rows stay selected as they were. Meanwhile nothing is passed
    // on to the partner, which takes the same removal.
    void BeginRowRemoval(const CRowRanges& ranges);
    void EndRowRemoval();

    // While on, ticks and current-row changes are not passed on (a comparison is inserting rows).
    void SetRunMode(bool on) { m_bRunMode = on; }
    void SetSyncScroll(bool on) { m_bSyncScroll = on; }
    bool SyncScroll() const { return m_bSyncScroll; }
    void SetMarks(CDiscrepancyModel::EMarks marks);
    // Selected rows are highlighted across all columns, not only in the first.
    void SetFullRowSelect(bool on);
    bool FullRowSelect() const;
    // The selection is drawn also while the list has no focus.
    void SetShowSelAlways(bool on);
    // Fits the fixed row height to the font, the check box and the marker.
    void MeasureRowHeight();

    // A scroll-bar action of the partner list (for a thumb drag, position is its new top row).
    void FollowVScroll(int action, int position);
    // A key press of the partner list: a navigation key is processed here as if pressed here.
    void ReplayKey(QKeyEvent* event);
    static bool IsNavigationKey(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Home and End go to the first and the last row, as in a list, in the current column; they work
    // also while no row is current. Without a current row, Up and Down go to the top row in view.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnScrollAction(int action);
    void OnCheckChanged(int row);
    void OnCurrentRowChanged(const QModelIndex& current);
    bool PassesChecksOn() const;
    int FittingAddressWidth() const;

    CComparisonState& m_state;
    ESide m_nSide;
    CDiscrepancyModel* m_pModel;          // owned as a child
    CLabelSelectionDelegate* m_pDelegate; // owned as a child
    IListRelay* m_pRelay = nullptr;
    QString m_strSection;
    bool m_bRunMode = false;
    bool m_bSyncScroll = false;
    bool m_bShowSelAlways = false;
    bool m_bFollowing = false; // applying a partner's scroll, which is not relayed back
    bool m_bFocusing = false;  // taking the focus, which may set a current row of its own accord
    // Between BeginRowRemoval and EndRowRemoval: where the current cell (row -1: none) and the top row go.
    bool m_bRemoving = false;
    int m_nCurrentRowAfter = -1;
    int m_nCurrentColumn = 0;
    int m_nTopRowAfter = 0;
};
