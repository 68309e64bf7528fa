#include "views/CUniformRowView.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

namespace
{
// Rows of three cells, "row:column", as many as asked; rows are added at the end as a run adds them.
class CCountingModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_nRows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QStringLiteral("%1:%2").arg(index.row()).arg(index.column());
    }
    void Grow(int rows)
    {
        beginInsertRows(QModelIndex(), m_nRows, rows - 1);
        m_nRows = rows;
        endInsertRows();
    }

private:
    int m_nRows = 0;
};

constexpr int kRowHeight = 20;
constexpr int kMillion = 1000000;
} // namespace

class TestUniformRowView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void placesRowsByTheirNumberAlone();
    void theLastPositionShowsTheLastRowWhole();
    void keysMoveAsInATable();
    void selectsWholeRowsByKeyAndByMouse();
    void scrollsToACellSideways();
    void drawsTheGridOnlyWhenAsked();
    void aScreenReaderSeesATable();

private:
    CCountingModel* m_pModel = nullptr;
    CUniformRowView* m_pView = nullptr;
};

void TestUniformRowView::init()
{
    m_pView = new CUniformRowView;
    m_pModel = new CCountingModel;
    m_pModel->setParent(m_pView);
    m_pView->setModel(m_pModel);
    m_pView->SetRowHeight(kRowHeight);
    m_pView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int column = 0; column < 3; ++column)
        m_pView->setColumnWidth(column, 100);
    m_pView->resize(250,
                    10 * kRowHeight + kRowHeight / 2 + m_pView->horizontalHeader()->sizeHint().height() + 40);
    m_pModel->Grow(kMillion);
    m_pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pView));
}

void TestUniformRowView::cleanup()
{
    delete m_pView;
}

// A row's place, its cells and the scroll range follow from the row numbers, at the top and a million
// rows down; the model growing extends the range and keeps what is shown.
void TestUniformRowView::placesRowsByTheirNumberAlone()
{
    CUniformRowView& view = *m_pView;
    QScrollBar* bar = view.verticalScrollBar();
    const int full = view.viewport()->height() / kRowHeight;
    QCOMPARE(bar->maximum(), kMillion - full);
    QCOMPARE(bar->pageStep(), full);
    for (const int top : {0, 12345, kMillion - 2 * full})
    {
        bar->setValue(top);
        QCOMPARE(view.rowAt(0), top);
        QCOMPARE(view.rowAt(kRowHeight * 3 + 1), top + 3);
        QCOMPARE(view.rowViewportPosition(top + 2), 2 * kRowHeight);
        const QModelIndex cell = view.indexAt(QPoint(150, kRowHeight + 5));
        QCOMPARE(cell.row(), top + 1);
        QCOMPARE(cell.column(), 1);
        QCOMPARE(view.visualRect(cell),
                 QRect(100, kRowHeight, 99, kRowHeight - 1)); // the grid's line left out
        QCOMPARE(view.rowAt(-kRowHeight), top - 1);           // above the viewport too
    }
    QCOMPARE(view.rowAt(-1 - kMillion * kRowHeight), -1);
    m_pModel->Grow(kMillion + 50);
    QCOMPARE(bar->maximum(), kMillion + 50 - full);
    QCOMPARE(view.rowAt(0), kMillion - 2 * full);
}

// At the end of the scroll bar the last row's bottom is the viewport's bottom, as in a table, so that the
// half row that fits is at the top and no empty space is left below.
void TestUniformRowView::theLastPositionShowsTheLastRowWhole()
{
    CUniformRowView& view = *m_pView;
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum());
    const int bottom = view.viewport()->height() - 1;
    QCOMPARE(view.rowAt(bottom), kMillion - 1);
    QCOMPARE(view.rowViewportPosition(kMillion - 1) + kRowHeight - 1, bottom);
    QVERIFY(view.rowViewportPosition(view.rowAt(0)) < 0); // the top row shows in part
    bar->setValue(bar->maximum() - 1);
    QCOMPARE(view.rowViewportPosition(view.rowAt(0)), 0);
}

// Up and Down by a row, the page keys by the rows the viewport holds, Home and End to the ends, Left and
// Right through the columns; the current row is scrolled into view.
void TestUniformRowView::keysMoveAsInATable()
{
    CUniformRowView& view = *m_pView;
    view.setFocus();
    view.setCurrentIndex(m_pModel->index(100, 1));
    const int page = view.viewport()->height() / kRowHeight;
    struct CStep
    {
        Qt::Key key;
        int row;
        int column;
    };
    const CStep steps[] = {{Qt::Key_Down, 101, 1},          {Qt::Key_PageDown, 101 + page + 1, 1},
                           {Qt::Key_PageUp, 101, 1},        {Qt::Key_Up, 100, 1},
                           {Qt::Key_Right, 100, 2},         {Qt::Key_Right, 100, 2},
                           {Qt::Key_Left, 100, 1},          {Qt::Key_End, kMillion - 1, 1},
                           {Qt::Key_Down, kMillion - 1, 1}, {Qt::Key_Home, 0, 1},
                           {Qt::Key_PageUp, 0, 1},          {Qt::Key_Up, 0, 1}};
    for (const CStep& step : steps)
    {
        QTest::keyClick(&view, step.key);
        QCOMPARE(view.currentIndex().row(), step.row);
        QCOMPARE(view.currentIndex().column(), step.column);
        const int top = view.rowViewportPosition(step.row);
        QVERIFY(top >= 0 && top + kRowHeight <= view.viewport()->height());
    }
}

void TestUniformRowView::selectsWholeRowsByKeyAndByMouse()
{
    CUniformRowView& view = *m_pView;
    view.setFocus();
    view.verticalScrollBar()->setValue(500);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(50, kRowHeight * 2 + 5));
    QCOMPARE(view.currentIndex().row(), 502);
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    QItemSelection selection = view.selectionModel()->selection();
    QCOMPARE(selection.size(), 1); // one range, however many rows
    QCOMPARE(selection.front().top(), 502);
    QCOMPARE(selection.front().bottom(), kMillion - 1);
    QCOMPARE(selection.front().left(), 0);
    QCOMPARE(selection.front().right(), 2);

    view.verticalScrollBar()->setValue(10);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(250 - 30, kRowHeight + 5));
    QTest::mouseMove(view.viewport(), QPoint(20, kRowHeight * 4 + 5));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(20, kRowHeight * 4 + 5));
    selection = view.selectionModel()->selection();
    QCOMPARE(selection.size(), 1);
    QCOMPARE(selection.front().top(), 11);
    QCOMPARE(selection.front().bottom(), 14);
    QCOMPARE(selection.front().right(), 2);
}

// A cell past the viewport's right edge brings its column into view; the header moves with the cells.
void TestUniformRowView::scrollsToACellSideways()
{
    CUniformRowView& view = *m_pView;
    QScrollBar* bar = view.horizontalScrollBar();
    QCOMPARE(bar->maximum(), 300 - view.viewport()->width());
    view.scrollTo(m_pModel->index(40, 2));
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(view.columnViewportPosition(2) + view.columnWidth(2), view.viewport()->width());
    QCOMPARE(view.horizontalHeader()->sectionViewportPosition(2), view.columnViewportPosition(2));
    QCOMPARE(view.indexAt(QPoint(view.viewport()->width() - 1, 0)).column(), 2);
    view.scrollTo(m_pModel->index(40, 0));
    QCOMPARE(bar->value(), 0);
    view.setColumnWidth(0, 400); // wider columns widen the range
    QCOMPARE(bar->maximum(), 600 - view.viewport()->width());
}

void TestUniformRowView::drawsTheGridOnlyWhenAsked()
{
    CUniformRowView& view = *m_pView;
    const QPoint underSecondRow(10, 2 * kRowHeight - 1);
    const QColor base = view.palette().color(QPalette::Base);
    QVERIFY(view.showGrid());
    QVERIFY(view.viewport()->grab().toImage().pixelColor(underSecondRow) != base);
    view.setShowGrid(false);
    QCOMPARE(view.viewport()->grab().toImage().pixelColor(underSecondRow), base);
}

// Assistive technology is offered the rows and cells as a table's.
void TestUniformRowView::aScreenReaderSeesATable()
{
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(m_pView);
    QVERIFY(view);
    QCOMPARE(view->role(), QAccessible::Table);
    QAccessibleTableInterface* table = view->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), kMillion);
    QCOMPARE(table->columnCount(), 3);
    QAccessibleInterface* cell = table->cellAt(12, 2);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("12:2"));
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(view->indexOfChild(cell), 12 * 3 + 2);
    QCOMPARE(view->child(12 * 3 + 2), cell);
    QCOMPARE(cell->parent(), view);

    const int row = m_pView->rowAt(0) + 1;
    const QRect shown = m_pView->visualRect(m_pModel->index(row, 1));
    const QPoint there = m_pView->viewport()->mapToGlobal(shown.center());
    QAccessibleInterface* pointed = view->childAt(there.x(), there.y());
    QVERIFY(pointed);
    QCOMPARE(pointed->tableCellInterface()->rowIndex(), row);
    QCOMPARE(pointed->tableCellInterface()->columnIndex(), 1);
    QCOMPARE(pointed->rect().center(), there);

    m_pView->setFocus();
    m_pView->setCurrentIndex(m_pModel->index(row, 0));
    QVERIFY(table->isRowSelected(row));
    QCOMPARE(table->selectedRows(), QList<int>{row});
    QVERIFY(view->focusChild()->state().focused);
    QVERIFY(table->unselectRow(row));
    QCOMPARE(table->selectedRowCount(), 0);
}

QTEST_MAIN(TestUniformRowView)
#include "TestUniformRowView.moc"
