#include "views/CDiscrepancyList.h"

#include "compare/CRowRanges.h"
#include "document/CComparisonState.h"
#include "views/CHexPane.h"
#include "views/CLabelSelectionDelegate.h"
#include "views/ControlPictures.h"
#include "views/IListRelay.h"
#include "widgets/Contrast.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSettings>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kDefaultCellWidth = 120; // the Code and Character columns
constexpr int kMarkerSize = 16;

// The leading numbers of text, as "%d %d %d" reads them: reading stops at the first text that is not
// a number.
std::vector<long> ReadNumbers(const QByteArray& text)
{
    std::vector<long> numbers;
    const char* position = text.constData();
    while (numbers.size() < CDiscrepancyModel::kColumnCount)
    {
        char* end = nullptr;
        errno = 0;
        const long number = std::strtol(position, &end, 10);
        if (end == position || errno == ERANGE)
            break;
        numbers.push_back(number);
        position = end;
    }
    return numbers;
}
} // namespace

CDiscrepancyList::CDiscrepancyList(CComparisonState& state, ESide side, QWidget* parent)
    : CUniformRowView(parent), m_state(state), m_nSide(side),
      m_pModel(new CDiscrepancyModel(state, side, this)), m_pDelegate(new CLabelSelectionDelegate(this))
{
    setModel(m_pModel);
    setItemDelegate(m_pDelegate);
    m_pModel->SetControlPictures(DrawsControlPictures(font()));
    // A list selects rows, whichever cell is clicked; the full-row switch only changes the highlight.
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    setShowGrid(false);
    // In a narrow column an address keeps its low digits, which tell one row from the next.
    setTextElideMode(Qt::ElideLeft);
    setTabKeyNavigation(false);
    setIconSize(QSize(kMarkerSize, kMarkerSize));

    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setColumnWidth(CDiscrepancyModel::kAddressColumn, FittingAddressWidth());
    for (int column = 1; column < CDiscrepancyModel::kColumnCount; ++column)
        setColumnWidth(column, kDefaultCellWidth);
    MeasureRowHeight();

    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &CDiscrepancyList::OnScrollAction);
    connect(m_pModel, &CDiscrepancyModel::CheckChanged, this, &CDiscrepancyList::OnCheckChanged);
    connect(qApp, &QApplication::focusChanged, this,
            [this](const QWidget* old, const QWidget* now)
            {
                if (qobject_cast<const CHexPane*>(old) || qobject_cast<const CHexPane*>(now))
                    viewport()->update();
            });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CDiscrepancyList::OnCurrentRowChanged);
}

CDiscrepancyList::CColumnWidths CDiscrepancyList::ReadColumnWidths(const QString& text, CColumnWidths widths)
{
    const std::vector<long> numbers = ReadNumbers(text.toLatin1());
    for (std::size_t column = 0; column < numbers.size(); ++column)
    {
        // A column of no width could not be found again; such a value keeps the column as it is.
        if (numbers[column] > 0 && numbers[column] <= QWIDGETSIZE_MAX)
            widths[column] = static_cast<int>(numbers[column]);
    }
    return widths;
}

void CDiscrepancyList::LoadColumnWidths()
{
    QSettings settings(QStringLiteral("Quillon"), QStringLiteral("Kiv"));
    // Nothing stored keeps the widths the list was made with.
    const QString text = settings.value(m_strSection + QStringLiteral("/Width")).toString();
    CColumnWidths widths = {};
    for (int column = 0; column < CDiscrepancyModel::kColumnCount; ++column)
        widths[column] = columnWidth(column);
    widths = ReadColumnWidths(text, widths);
    for (int column = 0; column < CDiscrepancyModel::kColumnCount; ++column)
        setColumnWidth(column, widths[column]);
}

void CDiscrepancyList::SaveColumnWidths() const
{
    QSettings settings(QStringLiteral("Quillon"), QStringLiteral("Kiv"));
    settings.setValue(m_strSection + QStringLiteral("/Width"),
                      QStringLiteral("%1 %2 %3").arg(columnWidth(0)).arg(columnWidth(1)).arg(columnWidth(2)));
}

int CDiscrepancyList::FittingAddressWidth() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QChar widest = QLatin1Char('0');
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        if (option.fontMetrics.horizontalAdvance(digit) > option.fontMetrics.horizontalAdvance(widest))
            widest = digit;
    option.text = QString(16, widest) + QStringLiteral(" :");
    // The widest of the three ways the column shows: the address alone, with a check box, with a marker.
    int width = 0;
    for (const QStyleOptionViewItem::ViewItemFeature mark :
         {QStyleOptionViewItem::None, QStyleOptionViewItem::HasCheckIndicator,
          QStyleOptionViewItem::HasDecoration})
    {
        option.features = QStyleOptionViewItem::HasDisplay | mark;
        width = std::max(width,
                         style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width());
    }
    // The grid line, when shown, is drawn inside the cell.
    return width + 1;
}

int CDiscrepancyList::HeightForRows(int rows) const
{
    const QScrollBar* across = horizontalScrollBar();
    return 2 * frameWidth() + horizontalHeader()->sizeHint().height() + rows * rowHeight(0) +
           (across->isVisible() ? across->height() : 0);
}

int CDiscrepancyList::RowCount() const
{
    return m_pModel->rowCount();
}

void CDiscrepancyList::SelectFoundRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    QItemSelectionModel* selection = selectionModel();
    auto wholeRow = [this](int r) {
        return QItemSelection(m_pModel->index(r, 0), m_pModel->index(r, CDiscrepancyModel::kColumnCount - 1));
    };
    if (const int lowest = LowestSelectedRow(); lowest >= 0)
        selection->select(wholeRow(lowest), QItemSelectionModel::Deselect);
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    selection->select(wholeRow(row), QItemSelectionModel::Select);
    EnsureRowVisible(row);
}

void CDiscrepancyList::EnsureRowVisible(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    executeDelayedItemsLayout();
    const int height = rowHeight(row);
    const int top = rowViewportPosition(row);
    const int viewportHeight = viewport()->height();
    // The list scrolls by whole rows: the scroll value is the top row.
    if (top < 0)
        verticalScrollBar()->setValue(row);
    else if (top + height > viewportHeight)
        verticalScrollBar()->setValue(row - std::max(1, viewportHeight / std::max(1, height)) + 1);
}

void CDiscrepancyList::BeginRowRemoval(const CRowRanges& ranges)
{
    m_bRemoving = true;
    executeDelayedItemsLayout();
    const QModelIndex current = currentIndex();
    const auto rowAfter = [&ranges](int row)
    { return static_cast<int>(ranges.RowAfterRemoval(static_cast<std::uint64_t>(row))); };
    const int rowsAfter = RowCount() - static_cast<int>(ranges.RowCount());
    m_nCurrentRowAfter = current.isValid() ? std::min(rowAfter(current.row()), rowsAfter - 1) : -1;
    m_nCurrentColumn = std::max(0, current.column());
    // The list scrolls by whole rows: the scroll value is the top row.
    m_nTopRowAfter = rowAfter(verticalScrollBar()->value());
    m_pModel->BeginRowRemoval(ranges);
}

void CDiscrepancyList::EndRowRemoval()
{
    m_pModel->EndRowRemoval();
    executeDelayedItemsLayout();
    // Qt moves a current row that leaves to the row above; the person expects the one that takes its place.
    if (m_nCurrentRowAfter >= 0)
        selectionModel()->setCurrentIndex(m_pModel->index(m_nCurrentRowAfter, m_nCurrentColumn),
                                          QItemSelectionModel::NoUpdate);
    verticalScrollBar()->setValue(m_nTopRowAfter);
    m_bRemoving = false;
}

void CDiscrepancyList::GoToRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    executeDelayedItemsLayout();
    selectionModel()->setCurrentIndex(m_pModel->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The list scrolls by whole rows: the scroll value is the top row.
    verticalScrollBar()->setValue(row);
}

int CDiscrepancyList::LowestSelectedRow() const
{
    // The selection's ranges, not its rows: a million selected rows are one range.
    const QItemSelection selected = selectionModel()->selection();
    const auto lowest = std::min_element(selected.begin(), selected.end(),
                                         [](const QItemSelectionRange& a, const QItemSelectionRange& b)
                                         { return a.top() < b.top(); });
    return lowest == selected.end() ? -1 : lowest->top();
}

void CDiscrepancyList::SetMarks(CDiscrepancyModel::EMarks marks)
{
    m_pModel->SetMarks(marks);
}

void CDiscrepancyList::SetFullRowSelect(bool on)
{
    m_pDelegate->SetFullRow(on);
    viewport()->update();
}

bool CDiscrepancyList::FullRowSelect() const
{
    return m_pDelegate->FullRow();
}

void CDiscrepancyList::SetShowSelAlways(bool on)
{
    m_bShowSelAlways = on;
    viewport()->update();
}

void CDiscrepancyList::MeasureRowHeight()
{
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    const int content = std::max({fontMetrics().height(), indicator, iconSize().height()});
    SetRowHeight(content + 4);
}

void CDiscrepancyList::FollowVScroll(int action, int position)
{
    const QScopedValueRollback guard(m_bFollowing, true);
    executeDelayedItemsLayout();
    if (action == QAbstractSlider::SliderMove)
        verticalScrollBar()->setValue(position);
    else
        verticalScrollBar()->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
}

void CDiscrepancyList::ReplayKey(QKeyEvent* event)
{
    if (IsNavigationKey(event->key()))
        CUniformRowView::keyPressEvent(event);
}

bool CDiscrepancyList::IsNavigationKey(int key)
{
    switch (key)
    {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

void CDiscrepancyList::keyPressEvent(QKeyEvent* event)
{
    if (!m_bSyncScroll || !m_pRelay)
    {
        // The space bar ticks the current row's box from whichever of its cells is current: the row
        // is the item.
        const QModelIndex current = currentIndex();
        if (event->key() == Qt::Key_Space && current.isValid() &&
            current.column() != CDiscrepancyModel::kAddressColumn &&
            edit(m_pModel->index(current.row(), CDiscrepancyModel::kAddressColumn), AnyKeyPressed, event))
            return;
        CUniformRowView::keyPressEvent(event);
        return;
    }
    // The partner first, then this list; any other key is processed by neither, so that the space bar
    // cannot tick a box in one list only.
    if (IsNavigationKey(event->key()))
    {
        m_pRelay->SyncKey(m_nSide, event);
        CUniformRowView::keyPressEvent(event);
    }
    event->accept();
}

QModelIndex CDiscrepancyList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int rows = RowCount();
    if (rows == 0)
        return CUniformRowView::moveCursor(cursorAction, modifiers);
    // Without a current row an arrow key goes to the top row in view and a page key moves from it (the
    // table would go to the first row), so that a partner list that was never clicked stays where its
    // partner is.
    if (!currentIndex().isValid())
    {
        const QModelIndex top = m_pModel->index(std::max(0, rowAt(0)), 0);
        if (cursorAction == MoveUp || cursorAction == MoveDown)
            return top;
        if (cursorAction == MovePageUp || cursorAction == MovePageDown)
            selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
    }
    if (cursorAction != MoveHome && cursorAction != MoveEnd)
        return CUniformRowView::moveCursor(cursorAction, modifiers);
    // Decided here rather than by the table, which without a current cell goes to the first cell for
    // any key (a partner list that was never clicked would not follow End), and which would scroll
    // sideways to the first or last column.
    const int column = std::max(0, currentIndex().column());
    return m_pModel->index(cursorAction == MoveHome ? 0 : rows - 1, column);
}

void CDiscrepancyList::initViewItemOption(QStyleOptionViewItem* option) const
{
    CUniformRowView::initViewItemOption(option);
    if (hasFocus() || m_bShowSelAlways)
        return;
    option->state &= ~QStyle::State_Active;
    if (qobject_cast<const CHexPane*>(QApplication::focusWidget()))
    {
        // The panes show the current row's bytes: the list shows the row as an inactive, grey selection.
        const QColor text = option->palette.color(QPalette::Inactive, QPalette::Text);
        option->palette.setColor(
            QPalette::Inactive, QPalette::Highlight,
            Subdued(option->palette.color(QPalette::Inactive, QPalette::Base), text, 0.25));
        option->palette.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
        return;
    }
    // Without the focus the selection is not drawn: the inactive highlight is the background.
    option->palette.setColor(QPalette::Inactive, QPalette::Highlight,
                             option->palette.color(QPalette::Inactive, QPalette::Base));
    option->palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                             option->palette.color(QPalette::Inactive, QPalette::Text));
}

void CDiscrepancyList::focusInEvent(QFocusEvent* event)
{
    {
        const QScopedValueRollback guard(m_bFocusing, true);
        CUniformRowView::focusInEvent(event);
    }
    viewport()->update();
}

void CDiscrepancyList::focusOutEvent(QFocusEvent* event)
{
    CUniformRowView::focusOutEvent(event);
    viewport()->update();
}

void CDiscrepancyList::OnScrollAction(int action)
{
    if (m_bFollowing || !m_bSyncScroll || !m_pRelay || action == QAbstractSlider::SliderNoAction)
        return;
    const QScrollBar* bar = verticalScrollBar();
    // A slider move without the thumb held down is the mouse wheel, which moves this list alone.
    if (action == QAbstractSlider::SliderMove && !bar->isSliderDown())
        return;
    m_pRelay->SyncVScroll(m_nSide, action, bar->sliderPosition());
}

bool CDiscrepancyList::PassesChecksOn() const
{
    return m_pRelay && !m_bRunMode && !m_bFocusing && !m_bRemoving &&
           IsEditing(m_state.m_settings.m_nCompareMode) &&
           m_pModel->Marks() == CDiscrepancyModel::EMarks::CheckBoxes;
}

void CDiscrepancyList::OnCheckChanged(int row)
{
    if (PassesChecksOn())
        m_pRelay->MirrorCheck(m_nSide, row);
}

void CDiscrepancyList::OnCurrentRowChanged(const QModelIndex& current)
{
    if (current.isValid() && PassesChecksOn())
        m_pRelay->MirrorCheck(m_nSide, current.row());
}
