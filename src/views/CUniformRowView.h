#pragma once

#include <QAbstractItemView>

class QHeaderView;

// A table view over a flat model whose rows all have one height: a column header on top and rows of
// cells below, scrolled vertically by whole rows (the vertical scroll bar's value is the top row) and
// horizontally by pixels. A row's place follows from its number alone, so a model may grow by a million
// rows while the view keeps nothing for each: growing costs the scroll bar's range, and a repaint only
// when the new rows reach into the viewport. The names that mirror a table view's (rowAt, rowHeight,
// columnWidth, showGrid, ...) behave as that view's do with hidden vertical header and fixed rows.
class CUniformRowView : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit CUniformRowView(QWidget* parent = nullptr);
    ~CUniformRowView() override;

    void setModel(QAbstractItemModel* model) override;
    QHeaderView* horizontalHeader() const { return m_pHeader; }

    int rowHeight(int /*row*/) const { return m_nRowHeight; }
    void SetRowHeight(int height);
    // The row at viewport position y (also outside the viewport), or -1 when no row is there.
    int rowAt(int y) const;
    int rowViewportPosition(int row) const;
    int columnAt(int x) const;
    int columnViewportPosition(int column) const;
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    bool showGrid() const { return m_bShowGrid; }
    void setShowGrid(bool show);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    // Up and Down move by one row, Left and Right by one column, the page keys by the viewport's height
    // in rows, Home and End to the first and the last row; the column stays where it was.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& /*index*/) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int first, int last) override;
    // As a table's cells: a selected cell's decoration is highlighted with its text.
    void initViewItemOption(QStyleOptionViewItem* option) const override;

private:
    int RowCount() const;
    int ColumnCount() const;
    // Rows that fit entirely in the viewport, at least one.
    int FullRows() const;
    // Places the viewport's top in the rows' pixels after a scroll or a new layout (the top row's top,
    // or at the last scroll position the last row's bottom at the viewport's bottom, as a table does);
    // returns how far the rows moved down.
    qint64 MoveContentTop();
    // The viewport's rows and the whole layout changed: new scroll ranges and a repaint.
    void Relayout();
    // The rectangle of rows first to last and columns left to right, clipped to a little beyond the
    // viewport so that far rows cannot overflow it.
    QRect CellsRect(int first, int last, int left, int right) const;
    void PaintGrid(QPainter& painter, const QStyleOptionViewItem& option, int first, int last) const;

    QHeaderView* m_pHeader; // owned as a child
    int m_nRowHeight = 20;
    qint64 m_nContentTop = 0; // the pixel of the rows at the viewport's top
    bool m_bShowGrid = true;
    bool m_bInGeometries = false; // the viewport's margins moving the viewport call back into the layout
};
