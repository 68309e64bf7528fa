// The main window's menus and toolbar, the view commands with their check marks and enabling, Go To
// and Save As as the frame drives them.

#include "FrameTestSupport.h"
#include "app/CCommandTable.h"
#include "app/ReportExtension.h"
#include "options/CGeneralPage.h"
#include "options/COptionsBar.h"
#include "support/ScreenPixels.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"
#include "widgets/CNumberEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <cstdlib>
#include <memory>

namespace
{
// How a menu shows its items: the text, a tab and the accelerator; "-" for a separator.
QStringList Items(const QMenu& menu)
{
    // QMenu::actions() returns the items in display order, so a caller that compares the whole
    // list checks the order and the separators as well as the texts.
    QStringList items;
    for (const QAction* action : menu.actions())
    {
        // Separators are tested first because they have no shortcut either: the next branch would
        // take them and append their text instead of the dash.
        if (action->isSeparator())
            items.append(QStringLiteral("-"));
        else if (action->shortcut().isEmpty())
            items.append(action->text());
        else
            items.append(action->text() + QLatin1Char('\t') + action->shortcut().toString());
    }
    return items;
}

// The array is taken by value, so the caller's copy keeps its bytes and can serve as the other
// file of the pair.
QByteArray Differing(QByteArray bytes, std::initializer_list<int> offsets)
{
    // XOR with 0x20 changes exactly one bit, so the byte is sure to differ: 'A' (0x41) becomes 'a'
    // (0x61). An offset listed twice would flip back and differ no longer, and each offset must
    // lie inside the array.
    for (const int offset : offsets)
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x20);
    return bytes;
}
} // namespace

// Each test drives the frame through its commands with answers queued in the fixture for the file
// dialogs and message boxes, then reads the models, actions and recorded boxes. An answer has to
// be queued before the command that uses it.
class TestFrameCommands : public QObject
{
    Q_OBJECT

private:
    // Exists only between init() and cleanup(). The helpers below dereference it without a check,
    // so they may be called only from a running test.
    std::unique_ptr<CFrameFixture> m_pFixture;

    CMainFrame& Frame() { return m_pFixture->frame; }
    // Serves for fixed properties such as shortcuts and tips, or for a second look at an action.
    // Where a test depends on the current enabling, check mark or text, it asks Updated() first.
    QAction& Action(int id) { return m_pFixture->Action(id); }
    QAction& Updated(int id) { return m_pFixture->Updated(id); }
    void Choose(int id) { m_pFixture->Choose(id); }
    // The mode is an index into the list on the general page. Index 0 leaves both lists without
    // marks; index 2 gives the first list check boxes and the second one markers, as
    // aFailingValidationStillPreparesTheListsForTheMode() checks.
    void SetMode(int mode) { Frame().OptionsBar().GeneralPage().ModeList().setCurrentIndex(mode); }
    // Compares a file of 0x200 bytes of 'A' with one that differs at offsets.
    void Compare(std::initializer_list<int> offsets)
    {
        // Offsets must stay below 0x200. With the default settings each of them becomes one row,
        // in ascending order, so the row numbers in the tests follow from the offsets given.
        const QByteArray bytes(0x200, 'A');
        m_pFixture->Compare(QStringLiteral("one"), bytes, QStringLiteral("two"), Differing(bytes, offsets));
    }
    // Reads the text from the model, so it says nothing about what is painted. Column 1 holds the
    // code of the byte and column 2 its character.
    QString Cell(ESide side, int row, int column)
    {
        const QAbstractItemModel* model = Frame().View(side).List().model();
        return model->index(row, column).data().toString();
    }
    // The index is the position in the menu bar: 0 File, 1 Actions, 2 View, 3 Help. An entry
    // without a submenu would give a null pointer here.
    QMenu& Menu(int index) { return *Frame().menuBar()->actions().at(index)->menu(); }

private slots:
    // Qt Test calls this before every test function and again before every data row, so each
    // starts with a new window and empty queues and no test depends on the order of the others.
    void init()
    {
        m_pFixture = std::make_unique<CFrameFixture>();
        QVERIFY(QTest::qWaitForWindowExposed(&m_pFixture->frame));
    }
    // Runs after a failed test too, so the window goes before the next init() builds its own.
    void cleanup() { m_pFixture.reset(); }

    void menusHoldEveryCommandWithItsAccelerator()
    {
        QStringList titles;
        for (const QAction* menu : Frame().menuBar()->actions())
            titles.append(menu->text());
        QCOMPARE(titles, QStringList({"&File", "&Actions", "&View", "&Help"}));
        QCOMPARE(Items(Menu(0)),
                 QStringList({"Export To &Excel...", "Save &As...", "Save Pa&tch...", "-",
                              "&Print...\tCtrl+P", "Print Pre&view", "P&rint Setup...", "-", "E&xit"}));
        QCOMPARE(
            Items(Menu(1)),
            QStringList({"Open &First File\tCtrl+F", "Open &Second File\tCtrl+S", "-", "&Compare\tCtrl+C",
                         "&Reset\tCtrl+R", "-", "Check &All\tCtrl+A", "Remo&ve Check\tCtrl+V",
                         "Fas&t Refresh", "&Edit First File\tCtrl+E", "E&dit Second File\tCtrl+D",
                         "Apply &Patch to First File...", "Apply Patch to Seco&nd File...", "-",
                         "&Go To...\tCtrl+G", "Find S&hift\tCtrl+H"}));
        // The View menu begins with the same eleven entries as the toolbar's drop-down, so one
        // list serves both checks below. An entry added to only one of the two makes one of them
        // fail.
        const QStringList viewItems = {"&Dec",
                                       "&Hex",
                                       "&Oct",
                                       "&Bin",
                                       "-",
                                       "Decode as O&EM",
                                       "-",
                                       "Show &Grid",
                                       "Select &Full Row",
                                       "Show Selected &Always",
                                       "&Synchronize Scrollbar"};
        QCOMPARE(Items(Menu(2)),
                 viewItems + QStringList({"-", "Difference &Map", "Hex &Context", "-",
                                          "&Next Discrepancy\tF8", "&Previous Discrepancy\tShift+F8"}));
        QCOMPARE(Items(Menu(3)), QStringList({"&Help Topics", "-", "Kiv Home Page", "&About Kiv..."}));
        QCOMPARE(Items(*Frame().Commands().ViewPopup()), viewItems);

        // Accelerators without a menu item.
        QCOMPARE(Action(kCmdFileNew).shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(Action(kCmdFileOpen).shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(Action(kCmdNextPane).shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(Action(kCmdPrevPane).shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F6));
    }

    void toolbarShowsFiveLabelledButtonsAndTheDropDown()
    {
        QStringList labels;
        for (const QAction* action : Frame().ToolBar().actions())
            labels.append(action->isSeparator() ? QStringLiteral("-") : action->iconText());
        // The labels come from iconText(), which has no ampersand when Qt derives it from the
        // action's text, unlike the menu titles.
        QCOMPARE(labels, QStringList({"First File", "Second File", "Compare", "-", "Reset", "View"}));
        // Compares pointers: the button must open the very popup that the command table hands out,
        // not a second menu with equal items.
        QCOMPARE(Action(kCmdShowingCodesMode).menu(), Frame().Commands().ViewPopup());
        QCOMPARE(Action(kCmdOpenFirstFile).toolTip(), QStringLiteral("Opens the first file"));
        QCOMPARE(Action(kCmdOpenFirstFile).statusTip(),
                 QStringLiteral("Opens the first file for comparison"));
    }

    void commandsOfLaterWorkStayDisabled()
    {
        // Comparing first makes the check mean something: with results present, Save As, the
        // export and Go To are enabled, and the two edit commands still are not.
        Compare({0x10});
        for (const int id : {kCmdEditFirstFile, kCmdEditSecondFile})
            QVERIFY2(!Updated(id).isEnabled(), qPrintable(Action(id).text()));
        QVERIFY(Updated(kCmdSaveAs).isEnabled());
        QVERIFY(Updated(kCmdExportToExcel).isEnabled());
        QVERIFY(Updated(kCmdGoTo).isEnabled());
    }

    void viewMenuStartsAtDecimalWithoutGrid()
    {
        QVERIFY(Updated(kCmdViewDec).isChecked());
        for (const int id : {kCmdViewHex, kCmdViewOct, kCmdViewBin, kCmdDecodeOem, kCmdFullRowSelect,
                             kCmdShowSelAlways, kCmdSyncScroll})
            QVERIFY2(!Updated(id).isChecked(), qPrintable(Action(id).text()));
        // The grid command shows its state in its text, so it is tested apart from the switches
        // above and must not carry a check mark.
        QCOMPARE(Updated(kCmdShowGrid).text(), QStringLiteral("Show &Grid"));
        QVERIFY(!Action(kCmdShowGrid).isChecked());
    }

    void radixCommandsRewriteTheCodesOfBothLists()
    {
        Compare({0x10});
        // The first file has 'A', 0x41 or 65, and the second 0x61 or 97. Decimal codes are padded
        // to three digits and binary ones to eight, hence 065, 097 and 01000001.
        QCOMPARE(Cell(kFirstSide, 0, 1), QStringLiteral("065"));
        Choose(kCmdViewHex);
        QCOMPARE(Cell(kFirstSide, 0, 1), QStringLiteral("41"));
        QCOMPARE(Cell(kSecondSide, 0, 1), QStringLiteral("61"));
        QVERIFY(Updated(kCmdViewHex).isChecked());
        // The radix commands exclude each other: choosing one has to clear the mark of the one
        // before.
        QVERIFY(!Action(kCmdViewDec).isChecked());
        Choose(kCmdViewBin);
        QCOMPARE(Cell(kFirstSide, 0, 1), QStringLiteral("01000001"));
        Choose(kCmdViewDec);
        QCOMPARE(Cell(kSecondSide, 0, 1), QStringLiteral("097"));
        QVERIFY(Updated(kCmdViewDec).isChecked());
    }

    void decodeAsOemRedrawsTheCharactersOfBothLists()
    {
        QByteArray one(0x200, 'A');
        QByteArray two = one;
        // Bytes above 0x7F are needed, since ASCII reads the same either way. 0xE9 is a Greek
        // theta in code page 437 and an e with acute in Windows-1252; 0x80 is a C with cedilla in
        // the first and the euro sign in the second.
        one[0x10] = static_cast<char>(0xE9);
        two[0x10] = static_cast<char>(0x80);
        // The two open commands take these answers in the order queued, so the first file's path
        // has to be pushed first.
        m_pFixture->dialogs.openAnswers.push_back(WriteFile(m_pFixture->dir, QStringLiteral("one"), one));
        m_pFixture->dialogs.openAnswers.push_back(WriteFile(m_pFixture->dir, QStringLiteral("two"), two));
        Choose(kCmdOpenFirstFile);
        Choose(kCmdOpenSecondFile);
        Choose(kCmdCompare);
        CDiscrepancyList* lists[] = {&Frame().View(kFirstSide).List(), &Frame().View(kSecondSide).List()};
        for (CDiscrepancyList* list : lists) // the narrow first pane shows its Character column too
            list->scrollTo(list->model()->index(0, CDiscrepancyModel::kCharacterColumn));
        const struct
        {
            bool bOem;
            char16_t first;
            char16_t second;
        } steps[] = {{true, u'\u0398', u'\u00C7'}, {false, u'\u00E9', u'\u20AC'}};
        // One command does both steps: the first pass switches the decoding on, the second
        // switches it off again.
        for (const auto& step : steps)
        {
            QImage before[2];
            // The pixels are taken before the command. The model's text alone would change even if
            // the view were never repainted, so the comparison after it proves that the new
            // characters reached the screen.
            for (int side = 0; side < 2; ++side)
                before[side] = ShownPixels(*lists[side]->viewport());
            Choose(kCmdDecodeOem);
            QCOMPARE(Updated(kCmdDecodeOem).isChecked(), step.bOem);
            QCOMPARE(Cell(kFirstSide, 0, 2), QString(QChar(step.first)));
            QCOMPARE(Cell(kSecondSide, 0, 2), QString(QChar(step.second)));
            for (int side = 0; side < 2; ++side)
            {
                QVERIFY(ShowsItsState(*lists[side]->viewport()));
                QVERIFY(ShownPixels(*lists[side]->viewport()) != before[side]);
            }
        }
    }

    void showGridTogglesTheGridAndItsText()
    {
        Choose(kCmdShowGrid);
        QCOMPARE(Updated(kCmdShowGrid).text(), QStringLiteral("Hide &Grid"));
        QVERIFY(Frame().View(kFirstSide).List().showGrid());
        QVERIFY(Frame().View(kSecondSide).List().showGrid());
        Choose(kCmdShowGrid);
        QCOMPARE(Updated(kCmdShowGrid).text(), QStringLiteral("Show &Grid"));
        QVERIFY(!Frame().View(kFirstSide).List().showGrid());
    }

    void switchesCarryTheirCheckMarks_data()
    {
        QTest::addColumn<int>("command");
        // The cast to int is needed because Qt Test requires the type of the value to match the
        // type of the column, and the command ids are not plain ints.
        QTest::newRow("Decode as OEM") << int(kCmdDecodeOem);
        QTest::newRow("Select Full Row") << int(kCmdFullRowSelect);
        QTest::newRow("Show Selected Always") << int(kCmdShowSelAlways);
        QTest::newRow("Synchronize Scrollbar") << int(kCmdSyncScroll);
    }
    void switchesCarryTheirCheckMarks()
    {
        QFETCH(int, command);
        // Chosen twice, so both directions are tested: on from the cleared start that
        // viewMenuStartsAtDecimalWithoutGrid() checks, then off again.
        Choose(command);
        QVERIFY(Updated(command).isChecked());
        Choose(command);
        QVERIFY(!Updated(command).isChecked());
    }

    void synchronizeScrollbarCouplesTheLists()
    {
        // Every byte of the second file differs, so each of the 100000 bytes becomes a row and the
        // scroll positions below can be read as row numbers.
        const QByteArray bytes(100000, 'A');
        m_pFixture->dialogs.openAnswers.push_back(WriteFile(m_pFixture->dir, QStringLiteral("one"), bytes));
        m_pFixture->dialogs.openAnswers.push_back(
            WriteFile(m_pFixture->dir, QStringLiteral("two"), QByteArray(100000, 'B')));
        Choose(kCmdOpenFirstFile);
        Choose(kCmdOpenSecondFile);
        Choose(kCmdCompare);
        CDiscrepancyList& first = Frame().View(kFirstSide).List();
        CDiscrepancyList& second = Frame().View(kSecondSide).List();
        QCOMPARE(second.RowCount(), 100000);
        // Imitates a person dragging the thumb. With the slider marked as down,
        // setSliderPosition() emits sliderMoved as a real drag does; a plain setValue() would not.
        const auto dragThumb = [&first](int row)
        {
            QScrollBar* bar = first.verticalScrollBar();
            bar->setSliderDown(true);
            bar->setSliderPosition(row);
            bar->setSliderDown(false);
        };

        dragThumb(1000);
        // With the switch still off, the second list must stay at its top, which shows that the
        // later coupling comes from the command and not from the drag.
        QCOMPARE(first.rowAt(0), 1000);
        QCOMPARE(second.rowAt(0), 0);
        Choose(kCmdSyncScroll);
        dragThumb(70000);
        QCOMPARE(first.rowAt(0), 70000);
        QCOMPARE(second.rowAt(0), 70000);
        first.setFocus();
        // Page Down moves both lists a page on from the top row in view while neither has a current row
        // (the comparison made its first row current); the narrow pane's horizontal scroll bar may make
        // its page one row shorter.
        first.selectionModel()->clearCurrentIndex();
        second.selectionModel()->clearCurrentIndex();
        QTest::keyClick(&first, Qt::Key_PageDown);
        QVERIFY(first.rowAt(0) > 70000);
        QCOMPARE(second.rowAt(0), first.rowAt(0));
        // Viewport height divided by row height is the number of rows in view, and the 2 allows
        // for a partly hidden row and the shorter page. With 20 rows in view, for example, the
        // current row must be at least 70018.
        QVERIFY(first.currentIndex().row() >= 70000 + first.viewport()->height() / first.rowHeight(0) - 2);
        QVERIFY(std::abs(second.currentIndex().row() - first.currentIndex().row()) <= 1);
        // Kept before the switch goes off. The second list must then hold this row while the first
        // one is dragged to 50000.
        const int top = second.rowAt(0);
        Choose(kCmdSyncScroll);
        dragThumb(50000);
        QCOMPARE(first.rowAt(0), 50000);
        QCOMPARE(second.rowAt(0), top);
    }

    void compareCorrectsTheInterruptionCount_data()
    {
        // The first column is what the person types, the second what the field must show after the
        // run. Empty, zero and anything above 1 000 000 are replaced by that maximum; a count in
        // range stays as typed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "1 000 000";
        QTest::newRow("zero") << "0"
                              << "1 000 000";
        QTest::newRow("above the maximum") << "1 000 001"
                                           << "1 000 000";
        QTest::newRow("in range") << "5"
                                  << "5";
    }
    void compareCorrectsTheInterruptionCount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        CGeneralPage& page = Frame().OptionsBar().GeneralPage();
        // Index 2 is the choice under which the count field takes effect: the row with 5 ends its
        // run after five discrepancies.
        page.InterruptionList().setCurrentIndex(2);
        page.CountField().setText(typed);
        // The field is corrected as part of the comparison, so its text may be checked only after
        // this call.
        Compare({1, 2, 3, 4, 5, 6, 7});
        QCOMPARE(page.CountField().text(), shown);
        // Seven offsets differ. A count of 5 stops the run at five rows, while the corrected count
        // of 1 000 000 is never reached and leaves all seven.
        QCOMPARE(Frame().View(kFirstSide).List().RowCount(), shown == QStringLiteral("5") ? 5 : 7);
    }

    void aFailingValidationStillPreparesTheListsForTheMode()
    {
        SetMode(2);
        // Additional settings are switched on but no shift is entered, so the comparison is
        // refused.
        Frame().OptionsBar().GeneralPage().AdditionalCheck().setChecked(true);
        Compare({1});
        // Compares the whole list of boxes: the one about the missing shift has to be the only
        // one, with no summary after it.
        QCOMPARE(m_pFixture->boxes.Texts(),
                 QStringList({QStringLiteral("Set shift for first file comparison")}));
        QCOMPARE(m_pFixture->boxes.boxes[0].icon, QMessageBox::Critical);
        // The marks follow the mode although the run was refused, so the lists are prepared before
        // the settings are checked or at least regardless of the outcome.
        QCOMPARE(Frame().View(kFirstSide).List().Model().Marks(), CDiscrepancyModel::EMarks::CheckBoxes);
        QCOMPARE(Frame().View(kSecondSide).List().Model().Marks(), CDiscrepancyModel::EMarks::Markers);
        SetMode(0);
        Frame().OptionsBar().GeneralPage().AdditionalCheck().setChecked(false);
        // Only the command is needed, as both files are still open from the refused attempt.
        Choose(kCmdCompare);
        QCOMPARE(Frame().View(kFirstSide).List().Model().Marks(), CDiscrepancyModel::EMarks::None);
        QCOMPARE(Frame().View(kSecondSide).List().Model().Marks(), CDiscrepancyModel::EMarks::None);
    }

    void checkCommandsFollowTheMasterList()
    {
        SetMode(2);
        Compare({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        QCOMPARE(Frame().View(kFirstSide).List().RowCount(), 10);
        QVERIFY(Updated(kCmdCheckAll).isEnabled());
        // Both commands depend on at least one ticked record, so right after a comparison they are
        // disabled while Check All is not.
        QVERIFY(!Updated(kCmdRemoveCheck).isEnabled());
        QVERIFY(!Updated(kCmdFastRefresh).isEnabled());

        Choose(kCmdCheckAll);
        // Looks at the records of the frame's state, not at the list, so it also covers rows that
        // are out of view.
        for (const CDiscrepancy& record : Frame().State().m_arrDiscrepancies)
            QVERIFY(record.m_bChecked);
        QVERIFY(Updated(kCmdRemoveCheck).isEnabled());
        QVERIFY(Updated(kCmdFastRefresh).isEnabled());
        Choose(kCmdFastRefresh);
        QVERIFY(Updated(kCmdFastRefresh).isChecked());
        QVERIFY(Frame().FastRefresh());

        Choose(kCmdRemoveCheck);
        for (const CDiscrepancy& record : Frame().State().m_arrDiscrepancies)
            QVERIFY(!record.m_bChecked);
        QVERIFY(!Updated(kCmdRemoveCheck).isEnabled());
        QVERIFY(!Updated(kCmdFastRefresh).isEnabled());
        // Losing the last tick disables Fast Refresh but does not switch it off: its check mark
        // stays.
        QVERIFY(Action(kCmdFastRefresh).isChecked());
    }

    void acceleratorsReachTheFrameFromTheLists()
    {
        SetMode(2);
        Compare({1, 2, 3});
        CDiscrepancyList& list = Frame().View(kFirstSide).List();
        Frame().activateWindow();
        // Qt delivers shortcuts only to the active window, so the key presses have to wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&Frame()));
        list.setFocus();
        // A disabled action ignores its shortcut. The states are refreshed here so that Check All
        // is enabled for Ctrl+A, and again below because Remove Check becomes available only once
        // something is ticked.
        Frame().Commands().UpdateAll();
        QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
        for (const CDiscrepancy& record : Frame().State().m_arrDiscrepancies)
            QVERIFY(record.m_bChecked);
        Frame().Commands().UpdateAll();
        QTest::keyClick(&list, Qt::Key_V, Qt::ControlModifier);
        for (const CDiscrepancy& record : Frame().State().m_arrDiscrepancies)
            QVERIFY(!record.m_bChecked);
        QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(m_pFixture->boxes.boxes.size(), size_t(2)); // the second comparison's summary
    }

    // In a text field Ctrl+A, C and V edit the field, read-only or not; in the lists they are commands.
    void theEditingKeysStayInTextFields()
    {
        SetMode(2);
        Compare({1, 2, 3});
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame()));
        // Counts the ticked records by adding the flags as 0 or 1. It is the sign of whether
        // Ctrl+A or Ctrl+V reached the commands instead of the field.
        const auto ticked = [this]
        {
            int count = 0;
            for (const CDiscrepancy& record : Frame().State().m_arrDiscrepancies)
                count += record.m_bChecked;
            return count;
        };
        CGeneralPage& page = Frame().OptionsBar().GeneralPage();
        // Selects the choice that uses the count field before the field is given the focus and
        // typed into.
        page.InterruptionList().setCurrentIndex(2);
        CNumberEdit& count = page.CountField();
        count.setFocus();
        QTest::keyClicks(&count, "12");
        // Refreshes the actions so that Check All is enabled. Otherwise its shortcut could not
        // fire in any case and the check of ticked() would prove nothing.
        Frame().Commands().UpdateAll();
        QTest::keyClick(&count, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(count.selectedText(), QStringLiteral("12"));
        QTest::keyClick(&count, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12"));
        QCOMPARE(ticked(), 0);
        QCOMPARE(m_pFixture->boxes.boxes.size(), size_t(1)); // no second comparison

        // Everything is ticked first, so that a Ctrl+V wrongly taken as Remove Check would show:
        // the count would fall from 3 to 0.
        Choose(kCmdCheckAll);
        QLineEdit& path = Frame().View(kFirstSide).PathField();
        path.setFocus();
        Frame().Commands().UpdateAll();
        QTest::keyClick(&path, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ticked(), 3);

        // The same key in the list is the counterpart: here it must act as the command and clear
        // all three ticks.
        CDiscrepancyList& list = Frame().View(kFirstSide).List();
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ticked(), 0);
    }

    void aMasterChosenAfterADisplayRunHasNothingToTick()
    {
        // Runs in mode 0, so the records come from a comparison that had no check boxes.
        Compare({1, 2, 3});
        QVERIFY(!Updated(kCmdCheckAll).isEnabled());
        SetMode(2);
        // Check All follows the mode now chosen, whereas the two other commands follow the ticks,
        // of which there are none. Choosing it must leave the records of the earlier run as they
        // are.
        QVERIFY(Updated(kCmdCheckAll).isEnabled());
        QVERIFY(!Updated(kCmdRemoveCheck).isEnabled());
        QVERIFY(!Updated(kCmdFastRefresh).isEnabled());
        Choose(kCmdCheckAll);
        for (const CDiscrepancy& record : Frame().State().m_arrDiscrepancies)
            QVERIFY(!record.m_bChecked);
        QVERIFY(!Updated(kCmdRemoveCheck).isEnabled());
    }

    void goToFindsWholeAddressesInTheChosenList()
    {
        // The offsets become rows 0 and 1, so finding 0x1A0 must select row 1 and leave row 0
        // unselected.
        Compare({0x10, 0x1A0});
        Frame().GoToAddress(kFirstSide, 0x1A0);
        CDiscrepancyList& first = Frame().View(kFirstSide).List();
        QVERIFY(first.selectionModel()->isRowSelected(1, QModelIndex()));
        QVERIFY(!first.selectionModel()->isRowSelected(0, QModelIndex()));
        QVERIFY(m_pFixture->boxes.boxes.size() == 1); // the summary only

        // 0x1A equals the leading digits of 0x1A0 but is no row's address, so a search by prefix
        // would wrongly find one. The next call has an address that does exist and fails because
        // of its side.
        Frame().GoToAddress(kFirstSide, 0x1A);
        Frame().GoToAddress(3, 0x10);
        QCOMPARE(m_pFixture->boxes.boxes.size(), size_t(3));
        // Box 0 is the comparison's summary; boxes 1 and 2 belong to the two failed searches.
        for (size_t box = 1; box < 3; ++box)
        {
            QCOMPARE(m_pFixture->boxes.boxes[box].strText, QStringLiteral("Specified address not found!"));
            QCOMPARE(m_pFixture->boxes.boxes[box].strCaption, QStringLiteral("Kiv"));
            QCOMPARE(m_pFixture->boxes.boxes[box].icon, QMessageBox::Critical);
        }
    }

    void goToOpensOneDialogUntilItIsClosed()
    {
        Compare({0x10});
        Choose(kCmdGoTo);
        // A QPointer turns null when the dialog is deleted, so the test can tell a closed dialog
        // from a destroyed one.
        QPointer<CGoToDlg> dialog = Frame().GoToDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        Choose(kCmdGoTo);
        QCOMPARE(Frame().GoToDialog(), dialog.data());
        dialog->reject();
        // The frame gives up the dialog as soon as it is rejected, but the object itself may live
        // until the event loop runs, hence the retrying check that follows.
        QVERIFY(!Frame().GoToDialog());
        QTRY_VERIFY(!dialog);
        Choose(kCmdGoTo);
        QVERIFY(Frame().GoToDialog());
    }

    void reportNamesGetTheExtensionOfTheChosenType_data()
    {
        QTest::addColumn<QString>("name");
        // The type is the index of the file type: 0 for txt, 1 for csv, 2 for xml.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("path");
        QTest::newRow("none") << "/r/report" << 0 << "/r/report.txt";
        QTest::newRow("the type's own") << "/r/report.txt" << 0 << "/r/report.txt";
        QTest::newRow("upper case") << "/r/report.TXT" << 0 << "/r/report.TXT";
        // Another type's extension counts as part of the name: the chosen one is added after it,
        // never put in its place.
        QTest::newRow("another type's") << "/r/report.csv" << 0 << "/r/report.csv.txt";
        // Only the last part of the path is searched for an extension, so the dot in the folder's
        // name does not count.
        QTest::newRow("a dot in the folder") << "/r/data.old/list" << 0 << "/r/data.old/list.txt";
        QTest::newRow("csv") << "/r/report" << 1 << "/r/report.csv";
        QTest::newRow("Csv") << "/r/report.Csv" << 1 << "/r/report.Csv";
        QTest::newRow("xml") << "/r/report.txt" << 2 << "/r/report.txt.xml";
        QTest::newRow("a trailing dot") << "/r/report." << 2 << "/r/report..xml";
    }
    void reportNamesGetTheExtensionOfTheChosenType()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QString, path);
        bool bAppended = false;
        QCOMPARE(QString::fromStdString(
                     CompleteReportPath(name.toStdString(), static_cast<EReportFormat>(type), bAppended)),
                 path);
        // The flag must be true exactly when the path was changed.
        QCOMPARE(bAppended, path != name);
    }

    void saveAsWritesTheChosenTypeUnderTheCompletedName()
    {
        Compare({0x10});
        const QString name = m_pFixture->dir.filePath(QStringLiteral("report"));
        // The name has no extension, and the choice 1 stands for the second filter, so the report
        // must become a csv file.
        m_pFixture->dialogs.saveAnswers.push_back(IFileDialogs::CSaveChoice{name, 1});
        Choose(kCmdSaveAs);
        QCOMPARE(m_pFixture->dialogs.saveNames, QStringList({QStringLiteral("Untitled")}));
        QCOMPARE(
            m_pFixture->dialogs.saveFilters,
            QStringList({"Text Files (*.txt)", "Comma Separated Value Files (*.csv)", "XML Files (*.xml)"}));
        QCOMPARE(QString::fromStdString(Frame().ReportPath()), name + QStringLiteral(".csv"));
        QVERIFY(QFile::exists(name + QStringLiteral(".csv")));
        // Nothing may be left under the bare name that was typed.
        QVERIFY(!QFile::exists(name));
    }

    // A report that cannot be written: the window shows what failed.
    void saveAsShowsAWriteFailure()
    {
        Compare({0x10});
        // The folder is never created, so opening the file fails with the system's own message,
        // which the box repeats after the path.
        const QString name = m_pFixture->dir.filePath(QStringLiteral("missing/report.txt"));
        m_pFixture->dialogs.saveAnswers.push_back(IFileDialogs::CSaveChoice{name, 0});
        Choose(kCmdSaveAs);
        QCOMPARE(m_pFixture->boxes.Texts().back(), QStringLiteral("Cannot write the file ") + name +
                                                       QStringLiteral(": No such file or directory"));
        QCOMPARE(m_pFixture->boxes.boxes.back().strCaption, QStringLiteral("Error Writing File"));
        QCOMPARE(m_pFixture->boxes.boxes.back().icon, QMessageBox::Critical);
    }

    void saveAsAsksBeforeReplacingAFileItsExtensionNamed_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("No asks for another name") << false;
        QTest::newRow("Yes replaces") << true;
    }
    void saveAsAsksBeforeReplacingAFileItsExtensionNamed()
    {
        QFETCH(bool, replace);
        Compare({0x10});
        const QString name = m_pFixture->dir.filePath(QStringLiteral("report"));
        // The name typed is "report", while the file on disk is "report.txt". The clash arises
        // only once the extension is added, so the frame has to ask the question itself.
        const QString existing = WriteFile(m_pFixture->dir, QStringLiteral("report.txt"), "keep me");
        m_pFixture->dialogs.saveAnswers.push_back(IFileDialogs::CSaveChoice{name, 0});
        m_pFixture->boxes.answers.push_back(replace ? QMessageBox::Yes : QMessageBox::No);
        Choose(kCmdSaveAs);

        const CBoxAnswerer::CBox& question = m_pFixture->boxes.boxes.back();
        QVERIFY(question.bYesNo);
        QCOMPARE(question.icon, QMessageBox::Question);
        QVERIFY(question.strText.startsWith(existing));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        if (replace)
        {
            QVERIFY(contents.startsWith("File #1 - "));
            // One entry means that the dialog was not shown a second time after Yes.
            QCOMPARE(m_pFixture->dialogs.saveNames.size(), 1);
        }
        else
        {
            QCOMPARE(contents, QByteArray("keep me"));
            // The dialog came back with the name typed, and was cancelled.
            QCOMPARE(m_pFixture->dialogs.saveNames, QStringList({QStringLiteral("Untitled"), name}));
            QVERIFY(Frame().ReportPath().empty());
        }
    }

    void doubleClickActsAsAClickWhileAFileIsOpen()
    {
        Compare({0x10, 0x11});
        CDiscrepancyList& list = Frame().View(kFirstSide).List();
        QSignalSpy doubleClicks(&list, &QAbstractItemView::doubleClicked);
        QSignalSpy presses(&list, &QAbstractItemView::pressed);
        const QPoint onRow = list.visualRect(list.model()->index(1, 0)).center();
        // Also sends the presses of an ordinary click, so the row gets selected and the other spy
        // counts them.
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, onRow);
        QCOMPARE(doubleClicks.count(), 0);
        QVERIFY(presses.count() > 0);
        QVERIFY(list.selectionModel()->isSelected(list.model()->index(1, 0)));

        // After this call the same double click is reported as one, exactly once; the count before
        // it was still zero.
        Frame().View(kFirstSide).DisablePathTip();
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, onRow);
        QCOMPARE(doubleClicks.count(), 1);
    }

    void paneKeysMoveTheFocusBetweenTheLists()
    {
        // hasFocus() is true only in the active window, so the window is activated before the
        // focus is set.
        Frame().activateWindow();
        Frame().View(kFirstSide).List().setFocus();
        Choose(kCmdNextPane);
        QVERIFY(Frame().View(kSecondSide).List().hasFocus());
        Choose(kCmdPrevPane);
        QVERIFY(Frame().View(kFirstSide).List().hasFocus());
    }
};

// Supplies main() with a QApplication. The moc file is included after the class because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFrameCommands)
#include "TestFrameCommands.moc"
