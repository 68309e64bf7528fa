/*
 * Feeds one list of discrepancies from the shared store, building each cell's text, check mark or
 * icon from the record when a view asks for it. It holds no copy of the records, only m_nRows, the
 * count it has announced to its views, so the store and that count are moved in a fixed order.
 * Appended records go into the store first and are then announced by ShowRows, while a removal is
 * wrapped around the store's erase by BeginRowRemoval and EndRowRemoval. Ticks are written to the
 * record, which both sides read, so the two lists show the same flag.
 */
#include "views/CDiscrepancyModel.h"

#include "compare/CRowRanges.h"
#include "document/CComparisonState.h"
#include "document/CountOfBytes.h"
#include "views/ListFormat.h"

#include <algorithm>
#include <utility>

CDiscrepancyModel::CDiscrepancyModel(CComparisonState& state, ESide side, QObject* parent)
    : QAbstractTableModel(parent), m_state(state), m_nSide(side),
      m_iconBlank(QStringLiteral(":/res/marker-blank.svg")),
      m_iconBall(QStringLiteral(":/res/marker-ball.svg"))
{
}

int CDiscrepancyModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_nRows;
}

int CDiscrepancyModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

// A gap's Code cell: its length in the list of the file that holds the bytes, "gap" in the other; its
// Character cell is empty.
QVariant CDiscrepancyModel::GapText(const CDiscrepancy& record, int column) const
{
    // The holder test compares two booleans. A record marked InFirst gives true == true on the
    // first side, so that list shows the length, and true == false on the second, which shows
    // "gap"; any other gap gives the reverse.
    if (column != kCodeColumn)
        return QString();
    const bool bHolder = (record.m_eGap == EGap::InFirst) == (m_nSide == kFirstSide);
    return bHolder ? QString::fromStdString(CountOfBytes(record.GapLength())) : QStringLiteral("gap");
}

// Checks the store's size as well as m_nRows, because between the erase and EndRowRemoval the
// store is already shorter than the announced count. A view that asks for a cell in that interval
// gets an empty answer instead of a read past the end.
bool CDiscrepancyModel::IsShown(const QModelIndex& index) const
{
    return index.isValid() && index.row() < m_nRows &&
           static_cast<std::size_t>(index.row()) < m_state.m_arrDiscrepancies.size();
}

QVariant CDiscrepancyModel::data(const QModelIndex& index, int role) const
{
    if (!IsShown(index))
        return QVariant();
    const CDiscrepancy& record = m_state.m_arrDiscrepancies[static_cast<std::size_t>(index.row())];
    const bool bFirst = m_nSide == kFirstSide;
    const std::uint8_t byte = bFirst ? record.m_nFirstByte : record.m_nSecondByte;
    switch (role)
    {
    case Qt::DisplayRole:
        if (index.column() == kAddressColumn)
            return FormatAddress(bFirst ? record.m_nFirstAddress : record.m_nSecondAddress);
        // The gap test comes after the address, which gaps show like other rows, and before the
        // byte columns, where a gap has a text of its own.
        if (record.IsGap())
            return GapText(record, index.column());
        if (index.column() == kCodeColumn)
            return FormatCode(byte, m_state.m_nRadix);
        return FormatCharacter(byte, m_state.m_bOemDecode, m_bControlPictures);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::CheckStateRole:
        // A gap returns no check state at all, so the view draws no box for it; setData and flags
        // refuse the same rows, and the three conditions must stay in step.
        if (index.column() == kAddressColumn && m_marks == EMarks::CheckBoxes && !record.IsGap())
            return record.m_bChecked ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::DecorationRole:
        if (index.column() == kAddressColumn && m_marks == EMarks::Markers)
            return MarkerIcon(record.m_bChecked);
        return QVariant();
    default:
        return QVariant();
    }
}

bool CDiscrepancyModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || m_marks != EMarks::CheckBoxes || index.column() != kAddressColumn ||
        !IsShown(index) || m_state.m_arrDiscrepancies[static_cast<std::size_t>(index.row())].IsGap())
        return false;
    // The store is changed before dataChanged, since a view may read the cell back during the
    // signal. CheckChanged is emitted here and not in SetAllChecked, so it stands for a change of
    // one row through the view.
    const bool ticked = value.toInt() == Qt::Checked;
    const auto row = static_cast<std::uint64_t>(index.row());
    m_state.m_arrDiscrepancies.SetChecked(row, row, ticked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit CheckChanged(index.row(), ticked);
    return true;
}

Qt::ItemFlags CDiscrepancyModel::flags(const QModelIndex& index) const
{
    if (!IsShown(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags itemFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == kAddressColumn && m_marks == EMarks::CheckBoxes &&
        !m_state.m_arrDiscrepancies[static_cast<std::size_t>(index.row())].IsGap())
        itemFlags |= Qt::ItemIsUserCheckable;
    return itemFlags;
}

QVariant CDiscrepancyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range go to the base class, which also keeps the index
    // into headings within its bounds.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole)
        return QVariant();
    static const char* const headings[kColumnCount] = {"Address", "Code", "Character"};
    return QString::fromLatin1(headings[section]);
}

void CDiscrepancyModel::ShowRows(std::uint64_t count)
{
    // A count beyond the store is cut to its size, so no row is announced without a record.
    const int rows = static_cast<int>(std::min<std::uint64_t>(count, m_state.m_arrDiscrepancies.size()));
    if (rows > m_nRows)
    {
        // The last argument is inclusive: growing from 5 rows to 8 announces rows 5 to 7. Existing
        // rows keep their selection and scroll position.
        beginInsertRows(QModelIndex(), m_nRows, rows - 1);
        m_nRows = rows;
        endInsertRows();
    }
    else if (rows < m_nRows)
    {
        // Shrinking through here is a reset, which makes the views drop their selection and
        // current row; BeginRowRemoval is the way to take rows out and keep them.
        beginResetModel();
        m_nRows = rows;
        endResetModel();
    }
}

void CDiscrepancyModel::ClearRows()
{
    beginResetModel();
    m_nRows = 0;
    endResetModel();
}

// Must run while the store still holds the leaving records, and m_nRows keeps its old value until
// EndRowRemoval. An empty range leaves m_nRemoving at 0, which turns the matching EndRowRemoval
// into a no-op.
void CDiscrepancyModel::BeginRowRemoval(const CRowRanges& ranges)
{
    m_nRemoving = static_cast<int>(ranges.RowCount());
    if (m_nRemoving == 0)
        return;
    m_bRemovingByLayout = ranges.Runs().size() > 1;
    if (!m_bRemovingByLayout)
    {
        const int first = static_cast<int>(ranges.Runs().front().m_nFirst);
        beginRemoveRows(QModelIndex(), first, first + m_nRemoving - 1);
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_movingFrom = persistentIndexList();
    m_movingTo.clear();
    m_movingTo.reserve(m_movingFrom.size());
    // Kept rows move up by the number of leaving rows before them, and leaving rows line up after
    // the last kept one. With 6 rows and rows 1 and 4 leaving, kept is 4: row 2 goes to 1, row 5
    // to 3, row 1 to 4 and row 4 to 5.
    const std::uint64_t kept = static_cast<std::uint64_t>(m_nRows - m_nRemoving);
    for (const QModelIndex& from : m_movingFrom)
    {
        const auto row = static_cast<std::uint64_t>(from.row());
        const std::uint64_t below = ranges.CountBelow(row);
        const std::uint64_t to = ranges.Contains(row) ? kept + below : row - below;
        // index() yields a valid index only below rowCount(), so the targets at the tail depend on
        // m_nRows still being the old count.
        m_movingTo.append(index(static_cast<int>(to), from.column()));
    }
}

void CDiscrepancyModel::EndRowRemoval()
{
    if (m_nRemoving == 0)
        return;
    // The store has been erased by now, so the kept rows already match the records at their new
    // positions. The persistent indexes are moved before layoutChanged, when the views look at
    // them again, and the leaving rows, now a single run at the end, are then removed as usual.
    if (m_bRemovingByLayout)
    {
        changePersistentIndexList(m_movingFrom, m_movingTo);
        m_movingFrom.clear();
        m_movingTo.clear();
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        beginRemoveRows(QModelIndex(), m_nRows - m_nRemoving, m_nRows - 1);
    }
    // The count drops between the begin and end calls, as Qt requires, and m_nRemoving returns to
    // 0 in the same step, so a second EndRowRemoval would do nothing.
    m_nRows -= std::exchange(m_nRemoving, 0);
    endRemoveRows();
}

void CDiscrepancyModel::SetMarks(EMarks marks)
{
    if (marks == m_marks)
        return;
    m_marks = marks;
    if (m_nRows > 0)
        emit dataChanged(index(0, kAddressColumn), index(m_nRows - 1, kAddressColumn),
                         {Qt::CheckStateRole, Qt::DecorationRole});
}

void CDiscrepancyModel::SetAllChecked(bool ticked)
{
    if (m_marks != EMarks::CheckBoxes)
        return;
    // Limited to the shown rows, so records in the store that have not been announced keep their
    // flag. SetChecked takes an inclusive last row, hence the test for 0 before subtracting 1.
    const std::uint64_t shown =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(m_nRows), m_state.m_arrDiscrepancies.size());
    if (shown > 0)
        m_state.m_arrDiscrepancies.SetChecked(0, shown - 1, ticked);
}

bool CDiscrepancyModel::HasTickedRow() const
{
    if (m_marks != EMarks::CheckBoxes)
        return false;
    const auto& store = m_state.m_arrDiscrepancies;
    // The end is cut to the shorter of the shown rows and the store, and the search stops at the
    // first ticked record; without one it walks all the shown rows.
    const auto end = store.begin() + std::min<std::size_t>(static_cast<std::size_t>(m_nRows), store.size());
    return std::any_of(store.begin(), end, [](const CDiscrepancy& record) { return record.m_bChecked; });
}

void CDiscrepancyModel::RefreshColumn(int column)
{
    if (m_nRows > 0)
        emit dataChanged(index(0, column), index(m_nRows - 1, column));
}

void CDiscrepancyModel::RefreshMarks(int first, int last)
{
    // Rows outside the list are cut off: with 10 rows, -3 to 40 becomes 0 to 9. With no rows, last
    // is -1 and nothing is emitted.
    first = std::max(first, 0);
    last = std::min(last, m_nRows - 1);
    if (first <= last)
        emit dataChanged(index(first, kAddressColumn), index(last, kAddressColumn),
                         {Qt::CheckStateRole, Qt::DecorationRole});
}
