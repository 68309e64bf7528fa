/*
 * Lays out, scrolls and paints rows of one common height, so a row's position is a multiplication
 * and nothing is stored per row. The shared state is m_nContentTop, the distance in pixels from
 * the top of row 0 to the top of the viewport; hit testing, cell rectangles and painting all start
 * from it. MoveContentTop derives it from the vertical scroll bar, which counts rows. Changes of
 * model, columns or row height go through Relayout and updateGeometries, scrolling through
 * scrollContentsBy. Horizontal positions come from the header, whose offset follows the horizontal
 * scroll bar.
 */
#include "views/CUniformRowView.h"

#include "views/CUniformRowAccessible.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
// Far rows are placed at most this far outside the viewport, so that a rectangle stays within an int.
constexpr qint64 kFarAway = INT_MAX / 4;

// Row 100,000,000 at 20 pixels lies 2,000,000,000 pixels down and is placed at 536,870,911
// instead. That is still far off screen, and adding a row height or a width to it cannot overflow.
int Bounded(qint64 position)
{
    return static_cast<int>(std::clamp(position, -kFarAway, kFarAway));
}
} // namespace

CUniformRowView::CUniformRowView(QWidget* parent)
    : QAbstractItemView(parent), m_pHeader(new QHeaderView(Qt::Horizontal, this))
{
    // Done before the view exists for anyone else, so the first accessibility query already finds
    // the factory.
    CUniformRowAccessible::Install();
    m_pHeader->setSectionsClickable(false);
    connect(m_pHeader, &QHeaderView::sectionResized, this, &CUniformRowView::Relayout);
    connect(m_pHeader, &QHeaderView::geometriesChanged, this, &CUniformRowView::Relayout);
    // The vertical scroll bar's value is a row number, which updateGeometries, scrollTo and
    // MoveContentTop depend on. Rows fit its int range where their pixels might not.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
}

// The header and the model may still signal while the widget's children go, after this part of the
// view is gone.
CUniformRowView::~CUniformRowView()
{
    disconnect(m_pHeader, nullptr, this, nullptr);
    if (model())
        disconnect(model(), nullptr, this, nullptr);
}

void CUniformRowView::setModel(QAbstractItemModel* model)
{
    QAbstractItemView::setModel(model);
    // The header must have the same model, since column positions and widths are taken from it.
    m_pHeader->setModel(model);
    if (model)
    {
        // These changes can shorten or reorder the rows, so both the scroll range and the picture
        // are renewed; insertions have their own handler, rowsInserted.
        connect(model, &QAbstractItemModel::rowsRemoved, this, &CUniformRowView::Relayout);
        connect(model, &QAbstractItemModel::layoutChanged, this, &CUniformRowView::Relayout);
        connect(model, &QAbstractItemModel::modelReset, this, &CUniformRowView::Relayout);
    }
    // Also needed for a null model, which counts as no rows and no columns.
    Relayout();
}

void CUniformRowView::SetRowHeight(int height)
{
    // The height is a divisor in rowAt, FullRows and paintEvent, so zero must never be stored.
    if (height == m_nRowHeight || height <= 0)
        return;
    m_nRowHeight = height;
    Relayout();
}

// With rows of 20 pixels and the content top at 1010, y = 15 is position 1025 and so row 51. The
// result is -1 above the first row and below the last, or when there is no model.
int CUniformRowView::rowAt(int y) const
{
    const qint64 position = static_cast<qint64>(y) + m_nContentTop;
    // Tested before dividing, because division rounds towards zero and -5 / 20 would give row 0.
    if (position < 0)
        return -1;
    const qint64 row = position / m_nRowHeight;
    return row < RowCount() ? static_cast<int>(row) : -1;
}

int CUniformRowView::rowViewportPosition(int row) const
{
    // May be negative or beyond the viewport; computed in 64 bits and only then bounded.
    return Bounded(static_cast<qint64>(row) * m_nRowHeight - m_nContentTop);
}

int CUniformRowView::columnAt(int x) const
{
    // Header positions hold for the viewport as well: updateGeometries puts the header straight
    // above it, and both scroll by the same offset. The result is -1 beyond the last column.
    return m_pHeader->logicalIndexAt(x);
}

int CUniformRowView::columnViewportPosition(int column) const
{
    return m_pHeader->sectionViewportPosition(column);
}

int CUniformRowView::columnWidth(int column) const
{
    return m_pHeader->sectionSize(column);
}

void CUniformRowView::setColumnWidth(int column, int width)
{
    // The header signals the new size, which brings Relayout.
    m_pHeader->resizeSection(column, width);
}

void CUniformRowView::setShowGrid(bool show)
{
    if (show == m_bShowGrid)
        return;
    m_bShowGrid = show;
    viewport()->update();
}

void CUniformRowView::initViewItemOption(QStyleOptionViewItem* option) const
{
    QAbstractItemView::initViewItemOption(option);
    // The selection colour then covers the whole cell, icon included, not just the text.
    option->showDecorationSelected = true;
}

QRect CUniformRowView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model())
        return {};
    // With the grid on, a cell gives up its last pixel column and row to the line: a row of 20
    // pixels has cells 19 high, and PaintGrid draws on the twentieth.
    const int grid = m_bShowGrid ? 1 : 0;
    return {columnViewportPosition(index.column()), rowViewportPosition(index.row()),
            columnWidth(index.column()) - grid, m_nRowHeight - grid};
}

void CUniformRowView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
    const int row = index.row();
    // Only whole rows count, so a row cut off at the bottom is treated as not visible.
    const int full = FullRows();
    QScrollBar* vertical = verticalScrollBar();
    int top = vertical->value();
    if (hint == PositionAtTop)
        top = row;
    else if (hint == PositionAtBottom)
        top = row - full + 1;
    else if (hint == PositionAtCenter)
        top = row - full / 2;
    else if (row < top)
        top = row;
    else if (row >= top + full)
        top = row - full + 1;
    // The scroll bar limits the value to its range, so a top before the first row or past the last
    // position needs no check here.
    vertical->setValue(top);

    QScrollBar* horizontal = horizontalScrollBar();
    const int left = m_pHeader->sectionPosition(index.column());
    const int width = columnWidth(index.column());
    const int shown = viewport()->width();
    // A column wider than the viewport cannot be shown whole, so its left edge is what is brought
    // into view.
    if (left < horizontal->value() || width > shown)
        horizontal->setValue(left);
    else if (left + width > horizontal->value() + shown)
        horizontal->setValue(left + width - shown);
    update(index);
}

QModelIndex CUniformRowView::indexAt(const QPoint& point) const
{
    const int row = rowAt(point.y());
    const int column = columnAt(point.x());
    // Covers a missing model too: rowAt finds no row then, and the model is not touched.
    if (row < 0 || column < 0)
        return {};
    return model()->index(row, column, rootIndex());
}

QModelIndex CUniformRowView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers /*modifiers*/)
{
    const int rows = RowCount();
    const int columns = ColumnCount();
    if (rows == 0 || columns == 0)
        return {};
    const QModelIndex current = currentIndex();
    // Without a current cell, whichever key was pressed goes to the first cell.
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    int row = current.row();
    int column = current.column();
    switch (cursorAction)
    {
    case MoveUp:
        row = std::max(0, row - 1);
        break;
    case MoveDown:
        row = std::min(rows - 1, row + 1);
        break;
    // Left and Previous stop at the first column, Right and Next at the last; they do not go on to
    // another row.
    case MoveLeft:
    case MovePrevious:
        column = std::max(0, column - 1);
        break;
    case MoveRight:
    case MoveNext:
        column = std::min(columns - 1, column + 1);
        break;
    case MovePageUp:
        // Goes to the row one viewport height higher. rowAt gives -1 above the first row, which
        // becomes row 0.
        row = std::max(0, rowAt(visualRect(current).top() - viewport()->height()));
        break;
    case MovePageDown:
        // With rows of 20 pixels and a viewport of 200, the row at the top ends at pixel 19, and
        // 19 + 200 = 219 falls in the row ten further down. A -1 means past the end and becomes
        // the last row.
        row = rowAt(visualRect(current).bottom() + viewport()->height());
        if (row < 0)
            row = rows - 1;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    }
    return model()->index(row, column, rootIndex());
}

int CUniformRowView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int CUniformRowView::verticalOffset() const
{
    return Bounded(m_nContentTop);
}

// The rows from the rectangle's top to its bottom, whichever columns it spans: the unit of selection is
// the row.
void CUniformRowView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect area = rect.normalized();
    const int first = rowAt(area.top());
    const int last = rowAt(area.bottom());
    // A rectangle that starts or ends off the rows leaves the selection as it was.
    if (!selectionModel() || first < 0 || last < 0)
        return;
    // From the first column to the last, so a range always spans whole rows; CUniformRowAccessible
    // counts selected rows on that basis.
    const QItemSelection rows(model()->index(first, 0, rootIndex()),
                              model()->index(last, ColumnCount() - 1, rootIndex()));
    selectionModel()->select(rows, command);
}

QRegion CUniformRowView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection)
        if (range.isValid() && range.model() == model())
            region += CellsRect(range.top(), range.bottom(), range.left(), range.right());
    return region;
}

// The area of a block of cells, cut to about the viewport so that even a selection of all rows
// gives a small region. The columns are the header's logical ones.
QRect CUniformRowView::CellsRect(int first, int last, int left, int right) const
{
    const int top = rowViewportPosition(first);
    const int bottom = rowViewportPosition(last) + m_nRowHeight;
    const int x = columnViewportPosition(left);
    const int end = columnViewportPosition(right) + columnWidth(right);
    // QRect takes its bottom right corner as inside the rectangle, while end and bottom are one
    // past it.
    return QRect(QPoint(x, top), QPoint(end - 1, bottom - 1))
        .intersected(viewport()->rect().adjusted(0, -1, 0, 1));
}

void CUniformRowView::paintEvent(QPaintEvent* event)
{
    const int rows = RowCount();
    const int columns = ColumnCount();
    if (rows == 0 || columns == 0)
        return;
    const QRect area = event->rect();
    // Only rows that touch the area to repaint are visited, so the cost does not grow with the
    // model. With rows of 20 pixels, the content top at 1010 and an area from 0 to 199, these are
    // 1010 / 20 = 50 to 1209 / 20 = 60.
    const int first = static_cast<int>((m_nContentTop + std::max(0, area.top())) / m_nRowHeight);
    const int last = static_cast<int>(
        std::min<qint64>(rows - 1, (m_nContentTop + std::max(0, area.bottom())) / m_nRowHeight));
    // The area lies wholly below the last row.
    if (first > last)
        return;

    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // One option serves all cells, so each starts again from this state; otherwise a selected or
    // focused cell would mark those after it.
    const QStyle::State base = option.state;
    const QItemSelectionModel* selection = selectionModel();
    const QModelIndex current = currentIndex();
    // The current cell shows the focus whether the view or its viewport holds it.
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    for (int row = first; row <= last; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const QModelIndex index = model()->index(row, column, rootIndex());
            option.rect = visualRect(index);
            if (!option.rect.intersects(area))
                continue;
            option.state = base;
            if (selection && selection->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (focus && index == current)
                option.state |= QStyle::State_HasFocus;
            // In an enabled view each item decides for itself; in a disabled view all cells stay
            // disabled.
            if (base & QStyle::State_Enabled)
            {
                const bool enabled = index.flags() & Qt::ItemIsEnabled;
                if (!enabled)
                    option.state &= ~QStyle::State_Enabled;
                option.palette.setCurrentColorGroup(enabled ? QPalette::Normal : QPalette::Disabled);
            }
            // The row panel goes beneath whatever the delegate draws.
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
    // Drawn after the cells, so that their backgrounds cannot cover the lines.
    if (m_bShowGrid)
        PaintGrid(painter, option, first, last);
}

// A line under every row and right of every column, in the style's grid colour.
void CUniformRowView::PaintGrid(QPainter& painter, const QStyleOptionViewItem& option, int first,
                                int last) const
{
    const QRgb colour = static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this));
    // Width 0 is a cosmetic pen, one pixel wide whatever the painter's scale.
    painter.setPen(QPen(QColor::fromRgba(colour), 0));
    // The lines end with the last column and the last painted row, leaving blank space without a
    // grid.
    const int right = m_pHeader->length() - horizontalOffset() - 1;
    const int bottom = rowViewportPosition(last) + m_nRowHeight - 1;
    for (int row = first; row <= last; ++row)
    {
        const int y = rowViewportPosition(row) + m_nRowHeight - 1;
        painter.drawLine(0, y, right, y);
    }
    for (int column = 0; column < ColumnCount(); ++column)
    {
        const int x = columnViewportPosition(column) + columnWidth(column) - 1;
        painter.drawLine(x, rowViewportPosition(first), x, bottom);
    }
}

void CUniformRowView::updateGeometries()
{
    // Setting margins, moving the header and changing scroll ranges can all lead back here through
    // resize events and the header's signals.
    if (m_bInGeometries)
        return;
    const QScopedValueRollback guard(m_bInGeometries, true);
    const int headerHeight = m_pHeader->isHidden() ? 0 : m_pHeader->sizeHint().height();
    // The margin makes room for the header and alters the viewport, so it must be set before the
    // viewport's geometry is read.
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect shown = viewport()->geometry();
    m_pHeader->setGeometry(shown.left(), shown.top() - headerHeight, shown.width(), headerHeight);

    const int full = FullRows();
    QScrollBar* vertical = verticalScrollBar();
    // 100 rows with room for 10 whole ones give the range 0 to 90.
    vertical->setRange(0, std::max(0, RowCount() - full));
    vertical->setPageStep(full);
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, m_pHeader->length() - shown.width()));
    horizontal->setPageStep(shown.width());
    // The extra one avoids dividing by zero when there are no columns.
    horizontal->setSingleStep(std::max(2, shown.width() / (ColumnCount() + 1)));
    // The new range may have reduced the scroll value, so the header takes it over again.
    m_pHeader->setOffset(horizontal->value());
    // A new row height, row count or viewport height can shift the content while the scroll value
    // stays the same.
    if (MoveContentTop() != 0)
        viewport()->update();
    QAbstractItemView::updateGeometries();
}

void CUniformRowView::scrollContentsBy(int dx, int dy)
{
    m_pHeader->setOffset(horizontalScrollBar()->value());
    // dy counts rows; the pixels moved follow from the new top (the last scroll position aligns the
    // last row with the bottom). A jump of a viewport or more repaints rather than moving pixels that
    // all leave.
    static_cast<void>(dy);
    // Must be called even if its result were not needed, since it stores the new content top that
    // painting uses.
    const qint64 pixels = MoveContentTop();
    // This test also ensures that the distance fits an int in the cast below.
    if (std::abs(pixels) >= viewport()->height())
        viewport()->update();
    else
        QAbstractItemView::scrollContentsBy(dx, static_cast<int>(pixels));
}

// New rows change the scroll range; they change what is shown only when they reach into the viewport.
void CUniformRowView::rowsInserted(const QModelIndex& parent, int first, int last)
{
    QAbstractItemView::rowsInserted(parent, first, last);
    if (parent != rootIndex())
        return;
    // Comes first, because the position tested below depends on the content top it sets.
    updateGeometries();
    // With a viewport 200 pixels high, a row added at position 1000 repaints nothing. Rows
    // inserted above the viewport have a negative position and do repaint, since they shift the
    // rows shown.
    if (rowViewportPosition(first) < viewport()->height())
        viewport()->update();
}

int CUniformRowView::RowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int CUniformRowView::ColumnCount() const
{
    return model() ? model()->columnCount(rootIndex()) : 0;
}

// Normally the top is the scroll value times the row height. At the last position the end of the
// content is aligned instead: 100 rows of 20 pixels in a viewport of 210 give 2000 - 210 = 1790,
// where 90 * 20 = 1800 would leave 10 pixels blank. The result is old top minus new, so it is
// negative when the content moves up: from 100 to 160 gives -60.
qint64 CUniformRowView::MoveContentTop()
{
    const QScrollBar* vertical = verticalScrollBar();
    const qint64 rows = RowCount();
    // A maximum of 0 means there is nowhere to scroll, and the top stays 0.
    const qint64 top = vertical->maximum() > 0 && vertical->value() == vertical->maximum()
                           ? std::max<qint64>(0, rows * m_nRowHeight - viewport()->height())
                           : static_cast<qint64>(vertical->value()) * m_nRowHeight;
    const qint64 moved = m_nContentTop - top;
    m_nContentTop = top;
    return moved;
}

int CUniformRowView::FullRows() const
{
    // A row cut off at the bottom does not count: 210 / 20 is 10. At least 1 is given, so a
    // viewport lower than one row can still be scrolled row by row.
    return std::max(1, viewport()->height() / m_nRowHeight);
}

void CUniformRowView::Relayout()
{
    updateGeometries();
    // updateGeometries repaints only when the content top moves; a column width or reordered rows
    // can change the picture without that.
    viewport()->update();
}
