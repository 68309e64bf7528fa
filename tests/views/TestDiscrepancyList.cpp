/*
 * Exercises the discrepancy list widget: stored column widths, scrolling to a row, selection and
 * its colours, and repainting. A test that needs rows fills the store of its own fixture and then
 * has the list's model announce them with ShowRows, because filling the store alone tells the list
 * nothing. Tests that depend on focus, scrolling or painting show the window and wait for it
 * before they measure. Settings go to one temporary folder and are cleared before each test, so
 * widths stored by one test never reach the next.
 */
#include "StoreFixture.h"
#include "views/CDiscrepancyList.h"
#include "views/ControlPictures.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>

class TestDiscrepancyList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void LoadsWidths_data();
    void LoadsWidths();
    void DefaultAddressWidthShowsWholeAddresses_data();
    void DefaultAddressWidthShowsWholeAddresses();
    void SavesWidths();
    void LooksLikeAReportList();
    void EnsureRowVisibleShowsTheWholeRow();
    void FoundRowReplacesTheLowestSelectedRow();
    void SelectionWithoutFocusFollowsShowSelAlways();
    void ClickingACodeSelectsTheRowHighlightedAsFullRowSays();
    void RowsBelowAFullViewportDoNotRepaintIt();
    void ControlBytesShowWhatItsFontDraws();

private:
    // Lives as long as the test object, so the folder is still there for the last test and is
    // deleted after it.
    QTemporaryDir m_settingsDir;
};

namespace
{
// Counts the paint events of the object it is installed on. It has to go on a list's viewport,
// since a scroll area paints its contents there and not on itself.
class CPaintCounter : public QObject
{
public:
    int nPaints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        nPaints += event->type() == QEvent::Paint ? 1 : 0;
        // False lets the event travel on, so counting does not stop the viewport from painting.
        return false;
    }
};

// The options a list's cell is painted with, as its delegate makes them.
class CCellOption : public QStyledItemDelegate
{
public:
    // A subclass is needed because initStyleOption is protected. The values a view would supply
    // are set first, then initStyleOption adds what the index itself holds: text, check box or
    // icon.
    QStyleOptionViewItem For(const CDiscrepancyList& list, const QModelIndex& index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(list.viewport());
        option.font = list.font();
        option.fontMetrics = list.fontMetrics();
        option.decorationSize = list.iconSize();
        option.widget = &list;
        option.rect = list.visualRect(index); // without the grid line
        initStyleOption(&option, index);
        return option;
    }
};

// Works in viewport coordinates. QRect::bottom() is the last pixel inside the rectangle, hence the
// strict comparison: in a viewport 100 high, a row from 80 with height 20 has its bottom at 99 and
// is whole. One column is enough, as the cells of a row share its height.
bool FullyVisible(CDiscrepancyList& list, int row)
{
    const QRect rect = list.visualRect(list.model()->index(row, 0));
    return rect.top() >= 0 && rect.bottom() < list.viewport()->height();
}
} // namespace

void TestDiscrepancyList::initTestCase()
{
    Q_INIT_RESOURCE(kiv);
    QVERIFY(m_settingsDir.isValid());
    // setPath has to run before the first QSettings object is made, so it stands here and not in a
    // test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
}

// Runs before every test function and every data row, so each row of LoadsWidths sees just the
// value it stores itself.
void TestDiscrepancyList::init()
{
    QSettings(QStringLiteral("Quillon"), QStringLiteral("Kiv")).clear();
}

void TestDiscrepancyList::LoadsWidths_data()
{
    // -1: the width the list was made with.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("nothing stored") << QVariant() << QList<int>{-1, 120, 120};
    QTest::newRow("three widths") << QVariant("200 50 80") << QList<int>{200, 50, 80};
    QTest::newRow("extra blanks") << QVariant("  200   50 80 ") << QList<int>{200, 50, 80};
    QTest::newRow("short") << QVariant("300") << QList<int>{300, 120, 120};
    // Reading ends at the x: column 0 has its 90 by then, and the 70 behind the x is not used for
    // any column.
    QTest::newRow("stops at text") << QVariant("90 x 70") << QList<int>{90, 120, 120};
    QTest::newRow("no number") << QVariant("wide") << QList<int>{-1, 120, 120};
    QTest::newRow("empty") << QVariant("") << QList<int>{-1, 120, 120};
    QTest::newRow("zero, negative, too wide keep the column")
        << QVariant("-5 0 99999999999") << QList<int>{-1, 120, 120};
    // A refused number still uses up its place: the 0 leaves column 0 as it was, and 50 goes to
    // column 1, not to column 0.
    QTest::newRow("one out of range, the others apply") << QVariant("0 50 80") << QList<int>{-1, 50, 80};
}

void TestDiscrepancyList::LoadsWidths()
{
    QFETCH(QVariant, stored);
    QFETCH(QList<int>, widths);
    // An invalid variant leaves the key absent, which is a different case from the "empty" row,
    // where the key exists with an empty text.
    if (stored.isValid())
        QSettings(QStringLiteral("Quillon"), QStringLiteral("Kiv")).setValue("Columns_Second/Width", stored);
    CStoreFixture fixture;
    CDiscrepancyList list(fixture.state, kSecondSide);
    // Taken before loading, because the width of column 0 is not a fixed number like the 120 of
    // the other two. It replaces the -1 of the expected widths below.
    const int madeWith = list.columnWidth(0);
    list.SetWidthSection(QStringLiteral("Columns_Second"));
    list.LoadColumnWidths();
    if (widths[0] < 0)
        widths[0] = madeWith;
    QCOMPARE((QList<int>{list.columnWidth(0), list.columnWidth(1), list.columnWidth(2)}), widths);
}

// Made with no stored widths, the Address column shows every address whole, with the grid on, in the
// list's font, beside a check box or a marker, whichever digits it holds.
void TestDiscrepancyList::DefaultAddressWidthShowsWholeAddresses_data()
{
    QTest::addColumn<int>("font");
    QTest::addColumn<CDiscrepancyModel::EMarks>("marks");
    // Two font sizes with three kinds of marks give six cases. The width has to grow with the font
    // and leave room for whatever stands before the text.
    for (const int points : {9, 16})
    {
        QTest::addRow("%d pt, no marks", points) << points << CDiscrepancyModel::EMarks::None;
        QTest::addRow("%d pt, check boxes", points) << points << CDiscrepancyModel::EMarks::CheckBoxes;
        QTest::addRow("%d pt, markers", points) << points << CDiscrepancyModel::EMarks::Markers;
    }
}

void TestDiscrepancyList::DefaultAddressWidthShowsWholeAddresses()
{
    QFETCH(int, font);
    QFETCH(CDiscrepancyModel::EMarks, marks);
    CStoreFixture fixture;
    // Each call appends one record, so row n holds the hex digit n sixteen times: row 10 is
    // AAAAAAAAAAAAAAAA. In a proportional font the digits differ in width, so testing one address
    // would not cover the widest.
    for (std::uint64_t digit = 0; digit < 16; ++digit)
        fixture.Fill(1, digit * 0x1111111111111111ull);
    // The list inherits its font from the parent. Setting it there first means that the list
    // already has it when it is constructed and chooses its default width.
    QWidget parent;
    QFont bigger = parent.font();
    bigger.setPointSize(font);
    parent.setFont(bigger);
    CDiscrepancyList list(fixture.state, kFirstSide, &parent);
    list.SetWidthSection(QStringLiteral("Columns_First"));
    list.LoadColumnWidths();
    list.setShowGrid(true);
    list.SetMarks(marks);
    list.Model().ShowRows(16);
    // Qt's common style insets an item's text by this margin on the left and on the right when it
    // draws it.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    for (int row = 0; row < 16; ++row)
    {
        const QModelIndex index = list.model()->index(row, CDiscrepancyModel::kAddressColumn);
        const QStyleOptionViewItem option = CCellOption().For(list, index);
        // The style takes the check box or icon out of the cell here, leaving the part meant for
        // text.
        const QRect text = list.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &list);
        // The address must fit between both margins or it would be elided. With a text part 130
        // wide and a margin of 3, it may take up to 124 pixels.
        QVERIFY2(option.fontMetrics.horizontalAdvance(option.text) <= text.width() - 2 * margin,
                 qPrintable(option.text));
    }
}

// Two lists with different sections save into the same settings, which shows that neither
// overwrites the other's widths.
void TestDiscrepancyList::SavesWidths()
{
    CStoreFixture fixture;
    CDiscrepancyList first(fixture.state, kFirstSide);
    CDiscrepancyList second(fixture.state, kSecondSide);
    first.SetWidthSection(QStringLiteral("Columns_First"));
    second.SetWidthSection(QStringLiteral("Columns_Second"));
    first.setColumnWidth(1, 77);
    first.SaveColumnWidths();
    second.SaveColumnWidths();

    QSettings settings(QStringLiteral("Quillon"), QStringLiteral("Kiv"));
    // One text holds all three widths separated by blanks, the form that LoadsWidths reads back.
    // Column 0 is taken from the list, as its default depends on the font.
    QCOMPARE(settings.value("Columns_First/Width").toString(),
             QStringLiteral("%1 77 120").arg(first.columnWidth(0)));
    QCOMPARE(settings.value("Columns_Second/Width").toString(),
             QStringLiteral("%1 120 120").arg(second.columnWidth(0)));

    CDiscrepancyList again(fixture.state, kFirstSide);
    again.SetWidthSection(QStringLiteral("Columns_First"));
    again.LoadColumnWidths();
    // Column 1 is the one that was moved off its default, so it alone can prove that the stored
    // text was applied.
    QCOMPARE(again.columnWidth(1), 77);
}

void TestDiscrepancyList::LooksLikeAReportList()
{
    CStoreFixture fixture;
    fixture.Fill(3);
    CDiscrepancyList list(fixture.state, kFirstSide);
    list.Model().ShowRows(3);
    QCOMPARE(list.RowCount(), 3);
    // Rows follow one another at one height, without row headers before them.
    QCOMPARE(list.rowViewportPosition(2) - list.rowViewportPosition(1), list.rowHeight(0));
    QCOMPARE(list.visualRect(list.model()->index(0, 0)).left(), 0);
    QVERIFY(!list.showGrid());
    QCOMPARE(list.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Address"));
    QCOMPARE(list.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Code"));
    // A row has to hold the taller of text and icon, or one of them would be cut off.
    QVERIFY(list.rowHeight(0) >= list.fontMetrics().height());
    QVERIFY(list.rowHeight(0) >= list.iconSize().height());
}

void TestDiscrepancyList::EnsureRowVisibleShowsTheWholeRow()
{
    CStoreFixture fixture;
    fixture.Fill(500);
    CDiscrepancyList list(fixture.state, kFirstSide);
    list.Model().ShowRows(500);
    // A viewport that ends in the middle of a row.
    list.resize(300, 10 * list.rowHeight(0) + list.rowHeight(0) / 2 + list.horizontalHeader()->height() + 40);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // The row under the viewport's last pixel line is the one that the chosen height cuts through.
    int partial = list.rowAt(list.viewport()->height() - 1);
    // Confirms the setup before relying on it: rowAt gives -1 where there is no row, and a result
    // above 0 also makes partial - 1 a real row.
    QVERIFY(partial > 0 && !FullyVisible(list, partial));
    list.EnsureRowVisible(partial);
    QVERIFY(FullyVisible(list, partial));
    QVERIFY(FullyVisible(list, partial - 1)); // scrolled by no more than needed

    // A jump downwards stops as soon as the row is whole at the bottom, so row 401 is not whole
    // yet. The jump up to row 3 stops likewise with that row at the top.
    list.EnsureRowVisible(400);
    QVERIFY(FullyVisible(list, 400));
    QVERIFY(!FullyVisible(list, 401));
    list.EnsureRowVisible(3);
    QCOMPARE(list.rowAt(0), 3);
    list.EnsureRowVisible(5); // already visible: no scroll
    QCOMPARE(list.rowAt(0), 3);
}

void TestDiscrepancyList::FoundRowReplacesTheLowestSelectedRow()
{
    CStoreFixture fixture;
    fixture.Fill(200);
    CDiscrepancyList list(fixture.state, kFirstSide);
    list.Model().ShowRows(200);
    list.resize(300, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QAbstractItemModel* model = list.model();
    QItemSelectionModel* selection = list.selectionModel();
    // NoUpdate moves the current cell without selecting anything, so the selection consists of
    // exactly the two rows added next, 3 and 7.
    selection->setCurrentIndex(model->index(7, 1), QItemSelectionModel::NoUpdate);
    selection->select(model->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(model->index(7, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // Rows 3 and 7 become 7 and 150: the lowest selected row gives way to the found one and the
    // others stay.
    list.SelectFoundRow(150);

    QVERIFY(!selection->isRowSelected(3));
    QVERIFY(selection->isRowSelected(7));
    QVERIFY(selection->isRowSelected(150));
    // The current cell stays at row 7, although the view has scrolled to row 150.
    QCOMPARE(list.currentIndex(), model->index(7, 1));
    QVERIFY(FullyVisible(list, 150));
    QVERIFY(list.hasFocus());

    list.SelectFoundRow(150); // again: row 7 is now the lowest selected row
    QVERIFY(!selection->isRowSelected(7));
    QVERIFY(selection->isRowSelected(150));
}

void TestDiscrepancyList::SelectionWithoutFocusFollowsShowSelAlways()
{
    CStoreFixture fixture;
    fixture.Fill(20);
    QWidget window;
    CDiscrepancyList list(fixture.state, kFirstSide, &window);
    // A second list in the same window takes the focus away while the window stays active, so
    // focus is the one thing that changes.
    CDiscrepancyList other(fixture.state, kSecondSide, &window);
    list.Model().ShowRows(20);
    list.setGeometry(0, 0, 300, 300);
    other.setGeometry(300, 0, 300, 300);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    list.selectionModel()->select(list.model()->index(2, 0), QItemSelectionModel::Select);
    const QPoint inSelection = list.visualRect(list.model()->index(2, 0)).topLeft() + QPoint(2, 2);
    // grab() renders the viewport anew at each call, so the colour follows the current state
    // without waiting for a repaint.
    auto colourAt = [&]() { return list.viewport()->grab().toImage().pixelColor(inSelection); };
    const QColor highlight = list.palette().color(QPalette::Active, QPalette::Highlight);

    list.setFocus();
    QCOMPARE(colourAt(), highlight);
    other.setFocus();
    // Without focus the selected row looks like any unselected one. With SetShowSelAlways it keeps
    // the active highlight, not a paler inactive one.
    QCOMPARE(colourAt(), list.palette().color(QPalette::Inactive, QPalette::Base));
    list.SetShowSelAlways(true);
    QCOMPARE(colourAt(), highlight);
}

void TestDiscrepancyList::ClickingACodeSelectsTheRowHighlightedAsFullRowSays()
{
    CStoreFixture fixture;
    fixture.Fill(20);
    CDiscrepancyList list(fixture.state, kFirstSide);
    list.Model().ShowRows(20);
    list.resize(450, 300);
    list.show();
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // Both clicks land outside the address column, one on a code and one on a character. Shift
    // extends the selection from row 3 to row 5, and isRowSelected demands every column of a row.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualRect(list.model()->index(3, 1)).center());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      list.visualRect(list.model()->index(5, 2)).center());
    for (int row = 3; row <= 5; ++row)
        QVERIFY(list.selectionModel()->isRowSelected(row, QModelIndex()));

    // Row 4 holds neither the click nor the focus frame.
    const QPoint inCode = list.visualRect(list.model()->index(4, 1)).center() + QPoint(20, 0);
    const QPoint inAddress = list.visualRect(list.model()->index(4, 0)).topLeft() + QPoint(2, 2);
    auto colourAt = [&](QPoint point) { return list.viewport()->grab().toImage().pixelColor(point); };
    const QColor highlight = list.palette().color(QPalette::Active, QPalette::Highlight);
    QCOMPARE(colourAt(inAddress), highlight);
    // The whole row is selected in the model, yet just the address is painted so until full row
    // select is on. The point lies 20 pixels beside the centre to miss the centred code.
    QVERIFY(colourAt(inCode) != highlight);
    list.SetFullRowSelect(true);
    QCOMPARE(colourAt(inCode), highlight);
}

void TestDiscrepancyList::RowsBelowAFullViewportDoNotRepaintIt()
{
    CStoreFixture fixture;
    fixture.Fill(300);
    CDiscrepancyList list(fixture.state, kFirstSide);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // no resize of the viewport repaints it
    list.resize(300, 300);
    list.Model().ShowRows(3);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    CPaintCounter counter;
    list.viewport()->installEventFilter(&counter);

    list.Model().ShowRows(100); // the viewport fills up: repainted
    // Repaints are queued, so the check has to keep the event loop running until one arrives.
    QTRY_VERIFY(counter.nPaints > 0);
    QVERIFY(list.rowAt(list.viewport()->height() - 1) > 3);

    // Lets paints that are still pending arrive before the counter is set back, or they would be
    // counted against the next step.
    QTest::qWait(50);
    counter.nPaints = 0;
    const int maximum = list.verticalScrollBar()->maximum();
    list.Model().ShowRows(150);
    list.Model().ShowRows(200);
    // The larger scroll range proves that the list has taken in the new rows. Without this, a
    // count of zero could just mean that nothing had been processed yet.
    QTRY_VERIFY(list.verticalScrollBar()->maximum() > maximum);
    QTest::qWait(50);
    QCOMPARE(counter.nPaints, 0);

    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    // With 200 rows the last one is 199. Reaching it and seeing a paint shows that the rows added
    // without a repaint are really there.
    QCOMPARE(list.indexAt(QPoint(1, list.viewport()->height() - 2)).row(), 199);
    QTRY_VERIFY(counter.nPaints > 0);
}

// Every byte's character, the control bytes' stand-ins included, is one the list's font can draw: no
// empty cell, no empty box.
void TestDiscrepancyList::ControlBytesShowWhatItsFontDraws()
{
    CStoreFixture fixture;
    fixture.Fill(256); // the second file's bytes are the row numbers
    CDiscrepancyList list(fixture.state, kSecondSide);
    list.Model().ShowRows(256);
    for (const bool bOem : {false, true})
    {
        // The decoding is read when the text is asked for, so changing the state is enough here
        // and the model needs no notice.
        fixture.state.m_bOemDecode = bOem;
        for (const int byte : {0x00, 0x01, 0x09, 0x0A, 0x0D, 0x1B, 0x20, 0x7F, 0x81, 0x9D})
        {
            const QString text =
                list.model()->index(byte, CDiscrepancyModel::kCharacterColumn).data().toString();
            QVERIFY2(text.size() == 1 && !text[0].isSpace() && CanDraw(list.font(), text),
                     qPrintable(QStringLiteral("byte %1: U+%2")
                                    .arg(byte)
                                    .arg(text.isEmpty() ? 0 : text[0].unicode(), 4, 16)));
        }
    }
}

// The Q_OBJECT class is declared in a .cpp, so its moc file has to be included below for the
// program to link.
QTEST_MAIN(TestDiscrepancyList)
#include "TestDiscrepancyList.moc"
