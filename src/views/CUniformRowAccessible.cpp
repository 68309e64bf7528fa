/*
 * Presents a uniform-row view to Qt's accessibility layer as a table. MakeAccessible creates one
 * CUniformRowAccessible for a view, and cellAt creates the cell objects, registers them with Qt
 * and keeps their ids in m_cells. Text, state and position are read from the view and its model at
 * each call, so only the cells' row and column can go stale. ForgetCells drops the registered
 * cells when the model changes and when the table interface is destroyed.
 */
#include "views/CUniformRowAccessible.h"

#include "views/CUniformRowView.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QWindow>

namespace
{
// One cell, by its row and column; it goes invalid when its row leaves.
class CCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    // A cell stores its position rather than a model index, and builds the index afresh whenever
    // it is asked something.
    CCellAccessible(CUniformRowView* view, int row, int column) : m_view(view), m_nRow(row), m_nColumn(column)
    {
    }

    // Qt or a client may still hold a cell after its view, model or row has gone. Methods that
    // read the model check this first.
    bool isValid() const override
    {
        return m_view && m_view->model() && m_nRow < m_view->model()->rowCount() &&
               m_nColumn < m_view->model()->columnCount();
    }
    // No QObject stands behind a cell, so Qt knows it only by the id that cellAt gets on
    // registration.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return table(); }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    // The name is the cell's display text; other kinds of text, such as a description, are empty.
    QString text(QAccessible::Text type) const override
    {
        if (type != QAccessible::Name || !isValid())
            return {};
        return Index().data(Qt::DisplayRole).toString();
    }
    void setText(QAccessible::Text /*type*/, const QString& /*text*/) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = m_view->visualRect(Index());
        // visualRect is in viewport coordinates, while accessibility clients expect screen
        // coordinates.
        return {m_view->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Returns before Index(), which would use a model that may be gone.
        if (!isValid())
        {
            state.invalid = true;
            return state;
        }
        const QModelIndex index = Index();
        state.selectable = true;
        state.selected = isSelected();
        state.focusable = true;
        state.focused = m_view->hasFocus() && m_view->currentIndex() == index;
        // Scrolling does not invalidate a cell; one outside the viewport is reported as offscreen.
        state.offscreen = !m_view->viewport()->rect().intersects(m_view->visualRect(index));
        // Only an item that supplies a check state counts as checkable; a partially checked one is
        // reported as not checked.
        const QVariant check = index.data(Qt::CheckStateRole);
        if (check.isValid())
        {
            state.checkable = true;
            state.checked = check.toInt() == Qt::Checked;
        }
        return state;
    }
    // Qt's tableCellInterface() comes through here. The cast must name the second base, since its
    // address differs from the object's and a void pointer cannot be adjusted later.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                       : nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && m_view->selectionModel() && m_view->selectionModel()->isSelected(Index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_nColumn; }
    int rowIndex() const override { return m_nRow; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // Gives the interface Qt keeps for the view, the same object that indexOfChild compares with
    // itself.
    QAccessibleInterface* table() const override { return QAccessible::queryAccessibleInterface(m_view); }

private:
    // Call only when isValid() holds: the view and the model are used unchecked.
    QModelIndex Index() const { return m_view->model()->index(m_nRow, m_nColumn, m_view->rootIndex()); }

    // Becomes null when the view is destroyed, which isValid() relies on.
    QPointer<CUniformRowView> m_view;
    int m_nRow;
    int m_nColumn;
};

// Qt asks with the object's own class name and then with those of its base classes, so views
// derived from CUniformRowView are matched too. A null result leaves the object to other
// factories.
QAccessibleInterface* MakeAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String("CUniformRowView") || !object || !object->isWidgetType())
        return nullptr;
    return new CUniformRowAccessible(static_cast<CUniformRowView*>(object));
}
} // namespace

CUniformRowAccessible::CUniformRowAccessible(CUniformRowView* view)
    : QAccessibleWidget(view, QAccessible::Table)
{
}

CUniformRowAccessible::~CUniformRowAccessible()
{
    // The cells are owned by Qt's registry, not by this object, so they would outlive it
    // otherwise.
    ForgetCells();
}

void CUniformRowAccessible::Install()
{
    // Each view's constructor calls Install; the static's initializer runs once, so the factory is
    // registered once.
    static const bool bInstalled = []
    {
        QAccessible::installFactory(MakeAccessible);
        return true;
    }();
    static_cast<void>(bInstalled);
}

CUniformRowView* CUniformRowAccessible::View() const
{
    return static_cast<CUniformRowView*>(widget());
}

QAccessible::State CUniformRowAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.multiSelectable = true;
    state.extSelectable = true;
    return state;
}

void* CUniformRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Without this answer clients would see a plain widget and never reach the table methods.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int CUniformRowAccessible::childCount() const
{
    return rowCount() * columnCount();
}

// Children are numbered along the rows: with 4 columns, child 9 is row 9 / 4 = 2, column 9 % 4 =
// 1. An index out of range, or a table without columns, gives null before the division.
QAccessibleInterface* CUniformRowAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || columns == 0 || index >= childCount())
        return nullptr;
    return cellAt(index / columns, index % columns);
}

int CUniformRowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // tableCellInterface() is not a const method, hence the cast; nothing is changed through it.
    const QAccessibleTableCellInterface* cell =
        child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    if (!cell || cell->table() != this)
        return -1;
    // The inverse of child(): row 2, column 1 of 4 columns is 2 * 4 + 1 = 9.
    return cell->rowIndex() * columnCount() + cell->columnIndex();
}

QAccessibleInterface* CUniformRowAccessible::childAt(int x, int y) const
{
    // The point comes in screen coordinates; blank space below the last row or beyond the last
    // column has no cell.
    const QModelIndex index = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
}

QAccessibleInterface* CUniformRowAccessible::focusChild() const
{
    const QModelIndex current = View()->currentIndex();
    return View()->hasFocus() && current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
}

QAccessibleInterface* CUniformRowAccessible::cellAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    // Widened before multiplying, so the key itself cannot overflow an int.
    const qint64 key = static_cast<qint64>(row) * columnCount() + column;
    // The same position gives the same object until ForgetCells, so clients can compare cells.
    if (const auto known = m_cells.constFind(key); known != m_cells.constEnd())
        return QAccessible::accessibleInterface(*known);
    QAccessibleInterface* cell = new CCellAccessible(View(), row, column);
    // Registration hands the cell to Qt; from here it must be deleted through its id, never
    // directly.
    m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

// Holds because selection goes by whole rows.
int CUniformRowAccessible::selectedCellCount() const
{
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface*> CUniformRowAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (const int row : selectedRows())
        for (int column = 0; column < columnCount(); ++column)
            cells.append(cellAt(row, column));
    return cells;
}

QString CUniformRowAccessible::columnDescription(int column) const
{
    return View()->model() ? View()->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

int CUniformRowAccessible::columnCount() const
{
    // Zero without a model, as in rowCount(), so the range checks in child(), cellAt() and
    // SelectRow() also cover a view that has none.
    return View()->model() ? View()->model()->columnCount(View()->rootIndex()) : 0;
}

int CUniformRowAccessible::rowCount() const
{
    return View()->model() ? View()->model()->rowCount(View()->rootIndex()) : 0;
}

// Adds up the heights of the ranges: rows 2 to 4 and row 7 give 3 + 1 = 4. Each range must span
// all columns; a row split over two ranges would count twice.
int CUniformRowAccessible::selectedRowCount() const
{
    const QItemSelectionModel* selection = View()->selectionModel();
    int rows = 0;
    if (selection)
        for (const QItemSelectionRange& range : selection->selection())
            rows += range.height();
    return rows;
}

// The rows come in the order of the selection's ranges, which need not be ascending.
QList<int> CUniformRowAccessible::selectedRows() const
{
    QList<int> rows;
    if (const QItemSelectionModel* selection = View()->selectionModel())
        for (const QItemSelectionRange& range : selection->selection())
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.append(row);
    return rows;
}

bool CUniformRowAccessible::isRowSelected(int row) const
{
    const QItemSelectionModel* selection = View()->selectionModel();
    return selection && selection->isRowSelected(row, View()->rootIndex());
}

bool CUniformRowAccessible::selectRow(int row)
{
    return SelectRow(row, QItemSelectionModel::Select);
}

bool CUniformRowAccessible::unselectRow(int row)
{
    return SelectRow(row, QItemSelectionModel::Deselect);
}

bool CUniformRowAccessible::SelectRow(int row, QItemSelectionModel::SelectionFlag how)
{
    QItemSelectionModel* selection = View()->selectionModel();
    if (!selection || row < 0 || row >= rowCount())
        return false;
    // The Rows flag widens the one cell to its whole row. Rows selected earlier stay selected, as
    // no clearing flag is passed.
    selection->select(View()->model()->index(row, 0, View()->rootIndex()), how | QItemSelectionModel::Rows);
    return true;
}

// Rows added, removed or moved: the cells made so far may stand for other rows now.
void CUniformRowAccessible::modelChange(QAccessibleTableModelChangeEvent* /*event*/)
{
    ForgetCells();
}

// Deletes each cell along with its registration. The ids must go from m_cells too, or cellAt would
// look up cells that no longer exist.
void CUniformRowAccessible::ForgetCells() const
{
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
}
