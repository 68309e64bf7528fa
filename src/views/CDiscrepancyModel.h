#pragma once

#include "compare/ESide.h"

#include <QAbstractTableModel>
#include <QIcon>

class CComparisonState;
class CRowRanges;

// One side of the store as a table of three columns (address, code, character); a gap of an aligned
// comparison is a row of its own, never ticked (see GapText). The texts are made
// when a cell is painted, from the record and the state's display settings (m_nRadix, m_bOemDecode),
// so a million rows cost only the records. The model shows the first rowCount() records; the store
// must hold at least that many while they are shown, except while rows are being removed.
class CDiscrepancyModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum EColumn
    {
        kAddressColumn,
        kCodeColumn,
        kCharacterColumn,
        kColumnCount
    };

    // What the Address column carries besides its text.
    enum class EMarks
    {
        None,       // nothing (modes 0 and 1)
        CheckBoxes, // the master list: a check box reading and writing the record's m_bChecked
        Markers     // the other list: a blank icon or a ball, following the same flag
    };

    CDiscrepancyModel(CComparisonState& state, ESide side, QObject* parent = nullptr);

    ESide Side() const { return m_nSide; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows records 0 to count - 1 (the records past the old count were appended to the store).
    void ShowRows(std::uint64_t count);
    // Shows no rows; the store may be emptied afterwards.
    void ClearRows();
    // Rows leave in three steps, as in Qt's own models: BeginRowRemoval(ranges), with every row of ranges
    // shown; the store erases the records (CDiscrepancyStore::Remove); EndRowRemoval(). Every
    // model over the store takes both calls around the one erase. One run of rows leaves as rows removed;
    // several runs first move the kept rows up in their order (a layout change, each persistent index
    // following its record, the leaving rows going last) and then leave from the end, so the cost is
    // linear in the rows however scattered the runs are.
    void BeginRowRemoval(const CRowRanges& ranges);
    void EndRowRemoval();

    EMarks Marks() const { return m_marks; }
    void SetMarks(EMarks marks);
    // Ticks or unticks every shown row in the store, which announces it (one repaint of each list). Only
    // with check boxes; otherwise nothing.
    void SetAllChecked(bool ticked);
    // A shown row is ticked (only a list with check boxes has ticked rows).
    bool HasTickedRow() const;

    // Repaint one column of every row (after a display setting changed), or the marks of rows first to
    // last (those beyond the shown rows are left out).
    void RefreshColumn(int column);
    void RefreshMarks(int first, int last);

    // Whether the Character column shows control bytes as their pictures (FormatCharacter); it does not
    // until told that the list's font draws them.
    void SetControlPictures(bool on) { m_bControlPictures = on; }

    // The markers shown for an unticked and a ticked master row.
    const QIcon& MarkerIcon(bool ticked) const { return ticked ? m_iconBall : m_iconBlank; }

signals:
    // The person ticked or unticked the check box of row.
    void CheckChanged(int row, bool ticked);

private:
    bool IsShown(const QModelIndex& index) const;
    QVariant GapText(const struct CDiscrepancy& record, int column) const;

    CComparisonState& m_state;
    ESide m_nSide;
    int m_nRows = 0;
    // Between BeginRowRemoval and EndRowRemoval: the rows leaving, and for several runs the persistent
    // indexes and where they move.
    int m_nRemoving = 0;
    bool m_bRemovingByLayout = false;
    QModelIndexList m_movingFrom;
    QModelIndexList m_movingTo;
    EMarks m_marks = EMarks::None;
    bool m_bControlPictures = false;
    QIcon m_iconBlank;
    QIcon m_iconBall;
};
