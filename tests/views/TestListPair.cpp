/*
 * Tests how two lists over one store of records are kept in step: scrolling, navigation keys, tick
 * marks, rows that arrive during a run and rows that are removed. The fixture fills the store,
 * builds both lists and joins them with the pair object; a test then acts on one list or on the
 * store and looks at what the other list shows. Most checks read the row at the top of a viewport,
 * the current index or the pixels on screen, so the window has to be exposed before they mean
 * anything.
 */
#include "StoreFixture.h"
#include "compare/CRowRanges.h"
#include "support/ScreenPixels.h"
#include "views/CDiscrepancyList.h"
#include "views/CListPair.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

using EMarks = CDiscrepancyModel::EMarks;

// Two lists side by side in one window, as the frame shows them, over a store of rows records.
struct CPairFixture : CStoreFixture
{
    // Members are destroyed in reverse order: the pair goes first, while the lists it refers to
    // still exist, then the window with the lists, and last the store in the base class. Keep the
    // pair declared after the window.
    QWidget window;
    // Owned by the window, which becomes their parent when the layout takes them in.
    CDiscrepancyList* first;
    CDiscrepancyList* second;
    std::unique_ptr<CListPair> pair;

    // The store is filled before the lists and the pair are made, and the rows are then announced
    // through ShowRows. With 0 rows the lists start empty, and a test can fill the store later.
    explicit CPairFixture(int rows)
    {
        Fill(rows);
        auto* layout = new QHBoxLayout(&window);
        first = new CDiscrepancyList(state, kFirstSide);
        second = new CDiscrepancyList(state, kSecondSide);
        layout->addWidget(first);
        layout->addWidget(second);
        pair = std::make_unique<CListPair>(state.m_arrDiscrepancies, *first, *second);
        pair->ShowRows(static_cast<std::uint64_t>(rows));
        window.resize(800, 400);
        window.show();
    }
    CDiscrepancyList& List(ESide side) { return side == kFirstSide ? *first : *second; }
    // An editing run of mode has filled the lists.
    void Edit(int mode)
    {
        state.m_settings.m_nCompareMode = static_cast<ECompareMode>(mode);
        // The tests rely on mode 2 giving the first list the check boxes and mode 3 giving them to
        // the second; the other list then shows markers.
        pair->PrepareForMode(state.m_settings.m_nCompareMode);
    }
    // Goes through the model's check state role, the same entry a delegate uses for a click on the
    // box, so whatever listens to the model hears of it. Writing the record directly would bypass
    // that.
    void Tick(ESide side, int row, bool ticked)
    {
        CDiscrepancyModel& model = List(side).Model();
        model.setData(model.index(row, 0), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // Copies of a QIcon share their cache key, so equal keys mean the same icon and no pixels need
    // comparing.
    qint64 MarkerKey(ESide side, int row)
    {
        return List(side).model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey();
    }
};

namespace
{
// The rectangle is in viewport coordinates and its bottom is the last pixel line inside it, hence
// the strict comparison with the height. A row cut off at either edge does not count. The row must
// exist in the list's model.
bool FullyVisible(CDiscrepancyList& list, int row)
{
    const QRect rect = list.visualRect(list.model()->index(row, 0));
    return rect.top() >= 0 && rect.bottom() < list.viewport()->height();
}

// Copies what a mouse does to the thumb. The position is set while the slider is down, which makes
// Qt report a drag; setValue would only report a changed value. The bar counts in rows, so
// position 70000 puts row 70000 at the top.
void DragThumb(CDiscrepancyList& list, int row)
{
    QScrollBar* bar = list.verticalScrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(row);
    bar->setSliderDown(false);
}
} // namespace

class TestListPair : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ThumbDragMovesBothWhenSynchronised_data();
    void ThumbDragMovesBothWhenSynchronised();
    void ScrollBarStepsAreRepeated();
    void WheelAndGoToMoveOneListOnly();
    void NavigationKeysGoToBothLists_data();
    void NavigationKeysGoToBothLists();
    void EndReachesAPartnerWithoutCurrentRowAndKeepsTheColumn();
    void APartnerWithoutCurrentRowStaysInPlace_data();
    void APartnerWithoutCurrentRowStaysInPlace();
    void OtherKeysReachNeitherList();
    void TickShowsTheMarkerAndScrollsItIntoView_data();
    void TickShowsTheMarkerAndScrollsItIntoView();
    void CurrentMasterRowIsBroughtIntoViewInEditingModesOnly();
    void RunModeIgnoresTicks();
    void CheckAllAndRemoveCheckDoNotScroll();
    void ModesSwitchTheMarksAndKeepTheGrid();
    void RowsOfARunAppearInSteps();
    void RemovedRowsKeepEachListInPlace_data();
    void RemovedRowsKeepEachListInPlace();
    void EveryOtherRowOfAFullStoreLeaves();
};

void TestListPair::initTestCase()
{
    // Registers the compiled-in resources by hand before any list is built, as QTest calls this
    // function ahead of all tests.
    Q_INIT_RESOURCE(kiv);
}

void TestListPair::ThumbDragMovesBothWhenSynchronised_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("sync");
    QTest::newRow("first, on") << int(kFirstSide) << true;
    QTest::newRow("second, on") << int(kSecondSide) << true;
    QTest::newRow("first, off") << int(kFirstSide) << false;
    QTest::newRow("second, off") << int(kSecondSide) << false;
}

void TestListPair::ThumbDragMovesBothWhenSynchronised()
{
    QFETCH(int, side);
    QFETCH(bool, sync);
    CPairFixture f(100000);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.pair->SetSyncScroll(sync);
    const ESide dragged = ESide(side);
    // The list that is not dragged must show the same top row with synchronisation on, and still
    // row 0 with it off.
    const ESide other = dragged == kFirstSide ? kSecondSide : kFirstSide;

    DragThumb(f.List(dragged), 70000);

    QCOMPARE(f.List(dragged).rowAt(0), 70000);
    QCOMPARE(f.List(other).rowAt(0), sync ? 70000 : 0);
}

void TestListPair::ScrollBarStepsAreRepeated()
{
    CPairFixture f(1000);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.pair->SetSyncScroll(true);
    QScrollBar* bar = f.first->verticalScrollBar();

    // triggerAction reports an action of the bar, as a click on its arrows or trough does. The
    // step after it starts from the second list, so both directions are covered.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int page = f.first->rowAt(0);
    QVERIFY(page > 1);
    QCOMPARE(f.second->rowAt(0), page);
    f.second->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(f.first->rowAt(0), page + 1);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // Compared with the second bar's own maximum, because the top row at the end depends on how
    // many rows fit.
    QCOMPARE(f.second->verticalScrollBar()->value(), f.second->verticalScrollBar()->maximum());
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(f.second->rowAt(0), 0);
}

void TestListPair::WheelAndGoToMoveOneListOnly()
{
    CPairFixture f(1000);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.Edit(2);
    f.pair->SetSyncScroll(true);

    const QPointF at = f.first->viewport()->rect().center();
    // An angle delta of -120 is one notch of an ordinary wheel towards the user, which scrolls
    // down. The event goes to the viewport, where a real one would arrive.
    QWheelEvent wheel(at, f.first->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.first->viewport(), &wheel);
    QVERIFY(f.first->rowAt(0) > 0);
    QCOMPARE(f.second->rowAt(0), 0);

    // Synchronisation is still on, yet a jump to a found row belongs to the list it was asked of.
    f.second->SelectFoundRow(700);
    QVERIFY(FullyVisible(*f.second, 700));
    QVERIFY(!FullyVisible(*f.first, 700));

    // After a new run the master list has no current row until it takes the focus, which gives it one
    // of its own accord; that is no choice of the person's and is not passed on.
    f.pair->ClearRows();
    f.pair->ShowRows(1000);
    f.second->setFocus();
    // Row 600 is set after the focus change, so a scroll passed on from the first list would be
    // seen as a different top row.
    f.second->verticalScrollBar()->setValue(600);
    f.first->SelectFoundRow(500);
    QVERIFY(FullyVisible(*f.first, 500));
    QCOMPARE(f.second->rowAt(0), 600);
}

void TestListPair::NavigationKeysGoToBothLists_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("sync");
    QTest::newRow("Page Down, on") << int(Qt::Key_PageDown) << true;
    QTest::newRow("Down, on") << int(Qt::Key_Down) << true;
    QTest::newRow("End, on") << int(Qt::Key_End) << true;
    QTest::newRow("Page Down, off") << int(Qt::Key_PageDown) << false;
}

void TestListPair::NavigationKeysGoToBothLists()
{
    QFETCH(int, key);
    QFETCH(bool, sync);
    CPairFixture f(1000);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.pair->SetSyncScroll(sync);
    // Both lists start from the same current row; only then must the same key bring them to the
    // same row.
    for (CDiscrepancyList* list : {f.first, f.second})
        list->setCurrentIndex(list->model()->index(0, 0));

    QTest::keyClick(f.second, Qt::Key(key));

    const int moved = f.second->currentIndex().row();
    QVERIFY(moved > 0);
    QCOMPARE(f.first->currentIndex().row(), sync ? moved : 0);
    QVERIFY(FullyVisible(*f.second, moved));
    if (sync)
        QVERIFY(FullyVisible(*f.first, moved));
}

// The partner has no current index at first, and End must still take it to the last row. The list
// that got the key keeps its column: (3, 1) becomes (999, 1) and then (0, 1).
void TestListPair::EndReachesAPartnerWithoutCurrentRowAndKeepsTheColumn()
{
    CPairFixture f(1000);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.pair->SetSyncScroll(true);
    f.first->setCurrentIndex(f.first->model()->index(3, 1));
    QVERIFY(!f.second->currentIndex().isValid());

    QTest::keyClick(f.first, Qt::Key_End);
    QCOMPARE(f.first->currentIndex(), f.first->model()->index(999, 1));
    QCOMPARE(f.second->currentIndex().row(), 999);
    QVERIFY(FullyVisible(*f.second, 999));

    QTest::keyClick(f.first, Qt::Key_Home);
    QCOMPARE(f.first->currentIndex(), f.first->model()->index(0, 1));
    QCOMPARE(f.second->currentIndex().row(), 0);
}

void TestListPair::APartnerWithoutCurrentRowStaysInPlace_data()
{
    QTest::addColumn<int>("key");
    // With row 600 at the top, Down, Up and Page Down may not land above 600. Page Up may go back
    // by one page, which is far less than 100 rows in a window 400 pixels high, so 500 is a loose
    // lower limit.
    QTest::addColumn<int>("lowest"); // the partner's current row is at least this
    QTest::newRow("Down") << int(Qt::Key_Down) << 600;
    QTest::newRow("Up") << int(Qt::Key_Up) << 600;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 600;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 500;
}

void TestListPair::APartnerWithoutCurrentRowStaysInPlace()
{
    QFETCH(int, key);
    QFETCH(int, lowest);
    CPairFixture f(1000);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.pair->SetSyncScroll(true);
    // Both lists are scrolled far from the start: a partner that began at row 0 for want of a
    // current row would jump there and fail the checks below.
    for (CDiscrepancyList* list : {f.first, f.second})
        list->verticalScrollBar()->setValue(600);
    f.first->setCurrentIndex(f.first->model()->index(605, 0));

    QTest::keyClick(f.first, Qt::Key(key));
    QVERIFY(f.second->currentIndex().row() >= lowest);
    QVERIFY(f.second->rowAt(0) >= 500);
    QVERIFY(FullyVisible(*f.second, f.second->currentIndex().row()));
}

void TestListPair::OtherKeysReachNeitherList()
{
    CPairFixture f(50);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.Edit(2);
    f.pair->SetSyncScroll(true);
    f.first->setCurrentIndex(f.first->model()->index(2, 0));
    f.second->setCurrentIndex(f.second->model()->index(2, 0));

    QTest::keyClick(f.first, Qt::Key_Space);
    QTest::keyClick(f.second, Qt::Key_Space);
    // A letter would start Qt's keyboard search and could move the current row, so the row is
    // checked as well as the tick.
    QTest::keyClick(f.first, Qt::Key_A);
    QVERIFY(!f.state.m_arrDiscrepancies[2].m_bChecked);
    QCOMPARE(f.first->currentIndex().row(), 2);

    f.pair->SetSyncScroll(false); // now the master list takes the space bar itself
    QTest::keyClick(f.first, Qt::Key_Space);
    QVERIFY(f.state.m_arrDiscrepancies[2].m_bChecked);
    // from any cell of the row
    f.first->setCurrentIndex(f.first->model()->index(3, CDiscrepancyModel::kCodeColumn));
    QTest::keyClick(f.first, Qt::Key_Space);
    QVERIFY(f.state.m_arrDiscrepancies[3].m_bChecked);
    QCOMPARE(f.first->currentIndex().column(), static_cast<int>(CDiscrepancyModel::kCodeColumn));
}

void TestListPair::TickShowsTheMarkerAndScrollsItIntoView_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("first master") << 2;
    QTest::newRow("second master") << 3;
}

void TestListPair::TickShowsTheMarkerAndScrollsItIntoView()
{
    QFETCH(int, mode);
    CPairFixture f(300);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.Edit(mode);
    const ESide master = mode == 2 ? kFirstSide : kSecondSide;
    const ESide other = mode == 2 ? kSecondSide : kFirstSide;
    CDiscrepancyModel& markers = f.List(other).Model();
    QCOMPARE(markers.Marks(), EMarks::Markers);
    // Puts row 5 above the visible part, so it can only be in view again if the tick scrolled to
    // it.
    f.List(other).verticalScrollBar()->setValue(100);

    f.Tick(master, 5, true);
    QCOMPARE(f.MarkerKey(other, 5), markers.MarkerIcon(true).cacheKey());
    QVERIFY(FullyVisible(f.List(other), 5));
    QCOMPARE(f.List(master).rowAt(0), 0);

    f.List(other).verticalScrollBar()->setValue(100);
    f.Tick(master, 5, false);
    QCOMPARE(f.MarkerKey(other, 5), markers.MarkerIcon(false).cacheKey());
    QVERIFY(FullyVisible(f.List(other), 5));

    // With the row already in view the other list does not scroll: the tick alone repaints the marker.
    QWidget& screen = *f.List(other).viewport();
    // The row is unticked at this point, so ticking comes first; in the other order the first pass
    // would change nothing and the pictures would be equal.
    for (bool ticked : {true, false})
    {
        const QImage before = ShownPixels(screen);
        f.Tick(master, 5, ticked);
        QVERIFY(ShowsItsState(screen));
        QVERIFY(ShownPixels(screen) != before);
    }
}

// A click on the first list makes row 205 current. In mode 2 the second list, still at its top,
// must scroll to that row; in mode 0 it must stay. The click hits column 1, not the check box in
// column 0, so the record has to remain unticked.
void TestListPair::CurrentMasterRowIsBroughtIntoViewInEditingModesOnly()
{
    for (int mode : {0, 2})
    {
        CPairFixture f(300);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.Edit(mode);
        f.first->verticalScrollBar()->setValue(200);
        const QModelIndex cell = f.first->model()->index(205, 1);
        QTest::mouseClick(f.first->viewport(), Qt::LeftButton, {}, f.first->visualRect(cell).center());
        QCOMPARE(f.first->currentIndex(), cell);
        QCOMPARE(FullyVisible(*f.second, 205), mode == 2);
        QVERIFY(!f.state.m_arrDiscrepancies[205].m_bChecked);
    }
}

// Rows 250 and 260 lie well below what the second list shows, so any scrolling would change its
// top row from 0. Once run mode is off, the next change of a tick scrolls again.
void TestListPair::RunModeIgnoresTicks()
{
    CPairFixture f(300);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.Edit(2);
    f.pair->SetRunMode(true);
    f.Tick(kFirstSide, 250, true);
    f.first->setCurrentIndex(f.first->model()->index(260, 0));
    QCOMPARE(f.second->rowAt(0), 0);

    f.pair->SetRunMode(false);
    f.Tick(kFirstSide, 250, false);
    QVERIFY(FullyVisible(*f.second, 250));
}

void TestListPair::CheckAllAndRemoveCheckDoNotScroll()
{
    CPairFixture f(300);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.Edit(2);
    CDiscrepancyModel& markers = f.second->Model();
    QVERIFY(!f.pair->HasTickedRow(kFirstSide));

    f.pair->CheckAll(kFirstSide);
    // The first row, one near the top and the last one, which is off screen, so the change is not
    // limited to the visible rows.
    for (int row : {0, 9, 299})
    {
        QCOMPARE(f.first->model()->index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(f.MarkerKey(kSecondSide, row), markers.MarkerIcon(true).cacheKey());
    }
    QVERIFY(f.pair->HasTickedRow(kFirstSide));
    // The tick is kept in the record that both lists share, yet the answer is no for this side,
    // since its list shows markers and not check boxes.
    QVERIFY(!f.pair->HasTickedRow(kSecondSide));
    QCOMPARE(f.second->rowAt(0), 0);
    QVERIFY(ShowsItsState(*f.second->viewport()));

    f.pair->RemoveCheck(kFirstSide);
    QCOMPARE(f.MarkerKey(kSecondSide, 299), markers.MarkerIcon(false).cacheKey());
    QVERIFY(!f.pair->HasTickedRow(kFirstSide));
    QCOMPARE(f.second->rowAt(0), 0);
    QVERIFY(ShowsItsState(*f.second->viewport()));

    f.pair->CheckAll(kSecondSide); // the list without check boxes: nothing
    QVERIFY(!f.state.m_arrDiscrepancies[0].m_bChecked);
}

void TestListPair::ModesSwitchTheMarksAndKeepTheGrid()
{
    CPairFixture f(10);
    // Set before the change of mode on purpose: preparing the lists for a mode must not reset the
    // grid or the row selection.
    f.pair->SetGridLines(true);
    f.pair->SetFullRowSelect(true);
    f.Edit(3);
    QCOMPARE(f.first->Model().Marks(), EMarks::Markers);
    QCOMPARE(f.second->Model().Marks(), EMarks::CheckBoxes);
    QVERIFY(f.first->showGrid() && f.second->showGrid());
    QVERIFY(f.first->FullRowSelect() && f.second->FullRowSelect());

    f.Edit(1);
    QCOMPARE(f.first->Model().Marks(), EMarks::None);
    QCOMPARE(f.second->Model().Marks(), EMarks::None);
    QVERIFY(!f.pair->HasTickedRow(kSecondSide));
    f.pair->SetGridLines(false);
    QVERIFY(!f.first->showGrid() && !f.second->showGrid());
}

// ShowRows takes the total to show, not an increment. During a run the first rows appear at once
// and later totals wait: after 10, 20 and 30 the lists still have 10 rows, then go straight to 30.
// QTRY_COMPARE keeps the event loop running until that happens.
void TestListPair::RowsOfARunAppearInSteps()
{
    CPairFixture f(0);
    f.Fill(100);
    f.pair->SetRunMode(true);
    f.pair->ShowRows(10);
    QCOMPARE(f.first->RowCount(), 10);
    f.pair->ShowRows(20);
    f.pair->ShowRows(30);
    QCOMPARE(f.second->RowCount(), 10);
    QTRY_COMPARE(f.second->RowCount(), 30);
    QCOMPARE(f.first->RowCount(), 30);

    f.pair->ShowRows(40);
    f.pair->SetRunMode(false); // the end of the run shows every row at once
    QCOMPARE(f.first->RowCount(), 40);
    QCOMPARE(f.second->RowCount(), 40);
    f.pair->ShowRows(50); // out of run mode: at once
    QCOMPARE(f.second->RowCount(), 50);

    f.pair->SetRunMode(true);
    f.pair->ShowRows(60);
    f.pair->ClearRows(); // a reset drops what was still to come
    // Twice the interval, so a growth still pending after the reset would have shown itself by
    // now.
    QTest::qWait(2 * CListPair::kGrowInterval);
    QCOMPARE(f.first->RowCount(), 0);
    QCOMPARE(f.second->RowCount(), 0);
}

// Records are numbered by their first row, so a record's number tells where it stood before. In
// the first case eleven rows above the top leave, and record 100 must still be at the top although
// it is now row 89. A removed current or top row gives way to the next record that stays: 120 to
// 123 when 118 to 122 leave, and 100 to 102. Behind the last row there is none, so 299 gives way
// to 298.
void TestListPair::RemovedRowsKeepEachListInPlace_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("current");       // the master's current row before
    QTest::addColumn<int>("currentRecord"); // the record its current row shows after
    QTest::addColumn<int>("topRecord");     // the record at its top after (it was 100)
    QTest::newRow("scattered, with the current row and rows above the top")
        << QList<int>{50, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 120, 125} << 120 << 121 << 100;
    QTest::newRow("one run with the current row") << QList<int>{118, 119, 120, 121, 122} << 120 << 123 << 100;
    QTest::newRow("the top row") << QList<int>{100, 101, 200} << 120 << 120 << 102;
    QTest::newRow("the last row, current") << QList<int>{10, 299} << 299 << 298 << 100;
}

// The master list has a current row and two other selected rows, the other list was never clicked and shows
// other rows; both lose the same rows and each stays where it was.
void TestListPair::RemovedRowsKeepEachListInPlace()
{
    QFETCH(QList<int>, rows);
    QFETCH(int, current);
    QFETCH(int, currentRecord);
    QFETCH(int, topRecord);
    CPairFixture f(300);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.Edit(2);
    // NoUpdate moves the current index without selecting it, so exactly rows 110 and 130 are
    // selected and the check below can name them.
    f.first->selectionModel()->setCurrentIndex(f.first->model()->index(current, 1),
                                               QItemSelectionModel::NoUpdate);
    for (int row : {110, 130})
        f.first->selectionModel()->select(f.first->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The scroll positions are set last, because a new current row can scroll its own list and, in
    // this mode, brings the same row into view in the other one.
    f.first->verticalScrollBar()->setValue(100);
    f.second->verticalScrollBar()->setValue(0);
    CRowRanges ranges;
    for (const int row : rows)
        ranges.Add(static_cast<std::uint64_t>(row));

    // Only the store is told; the lists have to follow without any call from the test.
    f.state.m_arrDiscrepancies.Remove(ranges);

    // Translates a list row into the number of its record. at() throws for a row outside the
    // store, and also for -1, which becomes a huge index.
    const auto record = [&f](int row)
    { return f.state.m_arrDiscrepancies.Records().at(std::size_t(row)).m_nIndex; };
    QCOMPARE(f.second->RowCount(), 300 - rows.size());
    QCOMPARE(record(f.first->rowAt(0)), topRecord);
    QCOMPARE(record(f.first->currentIndex().row()), currentRecord);
    QCOMPARE(f.first->currentIndex().column(), 1);
    QList<int> selected;
    for (const QModelIndex& index : f.first->selectionModel()->selectedRows())
        selected.append(record(index.row()));
    // The selection model promises no order for the selected rows.
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, (QList<int>{110, 130}));
    QCOMPARE(f.second->rowAt(0), 0);
    QVERIFY(!f.second->currentIndex().isValid());
    for (CDiscrepancyList* list : {f.first, f.second})
        QVERIFY(ShowsItsState(*list->viewport()));
    f.pair->ShowRows(300); // a later growth cannot bring back what left
    QCOMPARE(f.first->RowCount(), 300 - rows.size());
}

// Scattered rows leave in one pass of the store and one layout of each list (Qt removes one run of rows
// in time that grows with the rows after it: half a million runs would take hours).
void TestListPair::EveryOtherRowOfAFullStoreLeaves()
{
    // The worst case for ranges: none of the removed rows touches another, so each one is a range
    // of its own. With a count of 10, rows 1, 3, 5, 7 and 9 leave and records 0, 2, 4, 6 and 8
    // stay. The current row 9 has nothing after it and goes to record 8, now row 4, which is count
    // / 2 - 1. The expected values hold for an even count.
    const int count = static_cast<int>(kMaxDiscrepancies);
    CPairFixture f(count);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.first->setCurrentIndex(f.first->model()->index(count - 1, 0));
    CRowRanges ranges;
    for (int row = 1; row < count; row += 2)
        ranges.Add(static_cast<std::uint64_t>(row));

    f.state.m_arrDiscrepancies.Remove(ranges);

    QCOMPARE(f.first->RowCount(), count / 2);
    QCOMPARE(f.second->RowCount(), count / 2);
    QCOMPARE(f.first->currentIndex().row(), count / 2 - 1);
    QVERIFY(FullyVisible(*f.first, count / 2 - 1));
    QCOMPARE(f.second->rowAt(0), 0);
    QCOMPARE(f.state.m_arrDiscrepancies.Records().back().m_nIndex, count - 2);
}

QTEST_MAIN(TestListPair)
#include "TestListPair.moc"
