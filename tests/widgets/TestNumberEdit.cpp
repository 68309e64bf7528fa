#include "widgets/CNumberEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// A window with the main frame's Ctrl accelerators and, beside the digit field, another focusable control.
struct CWindow
{
    // Declared first because the other members are created as its children. It also deletes them,
    // so the pointers need no clean-up here.
    QWidget window;
    CNumberEdit* pField = new CNumberEdit(&window);
    QPushButton* pOther = new QPushButton(&window);
    QAction* pCompare = new QAction(&window);     // Ctrl+C
    QAction* pRemoveCheck = new QAction(&window); // Ctrl+V
    QAction* pCheckAll = new QAction(&window);    // Ctrl+A
    QAction* pReset = new QAction(&window);       // Ctrl+R

    CWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(pField);
        layout->addWidget(pOther);
        pCompare->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
        pRemoveCheck->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
        pCheckAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
        pReset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
        // An action's shortcut works only once the action belongs to a widget; added here, it acts
        // anywhere in the active window.
        window.addActions({pCompare, pRemoveCheck, pCheckAll, pReset});
        window.show();
        // Shortcuts are matched in the active window alone. Activation may take a moment, so the
        // tests wait for it before they send a key.
        QApplication::setActiveWindow(&window);
    }
};

} // namespace

class TestNumberEdit : public QObject
{
    Q_OBJECT

private slots:
    void TypingGroupsDigits()
    {
        CNumberEdit field;
        QTest::keyClicks(&field, "1234");
        QCOMPARE(field.text(), QString("1 234"));
        // The cursor ends behind the last digit and counts the inserted space: four digits and one
        // space make 5.
        QCOMPARE(field.cursorPosition(), 5);
        QCOMPARE(field.ReadDigits(), std::string("1234"));
    }

    void BackspaceAndDeleteKeysTakeTheGroupSpaceWithThem()
    {
        CNumberEdit field;
        field.setText("1 234");
        // The cursor stands just behind the space. Backspace takes the space and the 1 before it,
        // not the space alone, which regrouping would put straight back.
        field.setCursorPosition(2);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.text(), QString("234"));

        field.setText("1 234");
        // The mirror case: the cursor is before the space, and Delete takes the space and the 2.
        // The rest, 134, needs no group space.
        field.setCursorPosition(1);
        QTest::keyClick(&field, Qt::Key_Delete);
        QCOMPARE(field.text(), QString("134"));
        QCOMPARE(field.cursorPosition(), 1);
    }

    void RefusedCharactersBeepAndChangeNothing_data()
    {
        QTest::addColumn<int>("radix");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("beeps");
        // Three characters, three signals. The space is refused when typed, even though the field
        // puts spaces in itself.
        QTest::newRow("g, full stop, space in hex") << 16 << "g. " << 3;
        QTest::newRow("a in decimal") << 10 << "a" << 1;
        QTest::newRow("a in hex is taken") << 16 << "a" << 0;
    }
    void RefusedCharactersBeepAndChangeNothing()
    {
        QFETCH(int, radix);
        QFETCH(QString, typed);
        QFETCH(int, beeps);
        CNumberEdit field;
        // The radix has to be set before the text, because SetRadix() empties the field.
        field.SetRadix(radix);
        field.SetMaxLength(19);
        field.setText("1");
        field.setCursorPosition(1);
        QSignalSpy refused(&field, &CNumberEdit::CharacterRefused);
        QTest::keyClicks(&field, typed);
        QCOMPARE(refused.count(), beeps);
        // An accepted small letter appears as a capital, so typing a behind the 1 gives 1A.
        QCOMPARE(field.text(), beeps ? QString("1") : QString("1A"));
    }

    void FullFieldDropsADigitSilentlyButTakesItOverASelection()
    {
        CNumberEdit field;
        // Eight digits are typed and seven stay: the last one finds the field full.
        QTest::keyClicks(&field, "12345678");
        QCOMPARE(field.text(), QString("1 234 567"));
        // Starts counting after the filling, so it covers the two keys below: one dropped for lack
        // of room, one accepted.
        QSignalSpy refused(&field, &CNumberEdit::CharacterRefused);
        QTest::keyClick(&field, Qt::Key_8);
        QCOMPARE(field.text(), QString("1 234 567"));
        // Selects the leading 1. The 9 takes its place, so the length does not grow and the full
        // field accepts it.
        field.setSelection(0, 1);
        QTest::keyClick(&field, Qt::Key_9);
        QCOMPARE(field.text(), QString("9 234 567"));
        QCOMPARE(refused.count(), 0);
    }

    void SetRadixEmptiesTheField()
    {
        CNumberEdit field;
        // The second 16 sets the radix the field already has, which must empty it just the same.
        for (int radix : {10, 16, 16})
        {
            field.setText("1 234");
            field.SetRadix(radix);
            QVERIFY(field.text().isEmpty());
            QCOMPARE(field.Radix(), radix);
        }
    }

    void UndoCannotBringBackTheTextOfTheOldRadix()
    {
        CNumberEdit field;
        // The 19 digits need 6 group spaces, 25 characters in all, so the number fits exactly.
        field.SetMaxLength(25);
        QTest::keyClicks(&field, "1234567890123456789");
        field.SetRadix(16);
        // The old digits would mean another number in the new radix, so the change has to clear
        // the undo history along with the text.
        QVERIFY(!field.isUndoAvailable());
        field.undo();
        QVERIFY(field.text().isEmpty());
    }

    // Ctrl+A, C, X, V and Z edit the field, not the window, and cut and paste follow the digit rules.
    void EditingKeysWorkInTheFieldInsteadOfTheWindowAccelerators()
    {
        CWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QSignalSpy compare(w.pCompare, &QAction::triggered);
        QSignalSpy removeCheck(w.pRemoveCheck, &QAction::triggered);
        QSignalSpy checkAll(w.pCheckAll, &QAction::triggered);
        QSignalSpy refused(w.pField, &CNumberEdit::CharacterRefused);
        w.pField->setFocus();
        QTest::keyClicks(w.pField, "1234");

        QTest::keyClick(w.pField, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w.pField->selectedText(), QString("1 234"));
        QTest::keyClick(w.pField, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("1 234"));

        w.pField->setSelection(2, 2);
        QTest::keyClick(w.pField, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("23"));
        QCOMPARE(w.pField->text(), QString("14"));
        QTest::keyClick(w.pField, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.pField->text(), QString("1 234"));

        QApplication::clipboard()->setText("9 9");
        w.pField->setCursorPosition(5);
        QTest::keyClick(w.pField, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.pField->text(), QString("123 499"));

        QCOMPARE(compare.count(), 0);
        QCOMPARE(removeCheck.count(), 0);
        QCOMPARE(checkAll.count(), 0);
        QCOMPARE(refused.count(), 0);
    }

    void OtherAcceleratorsActInTheFieldAndTheEditingKeysActElsewhere()
    {
        CWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QSignalSpy reset(w.pReset, &QAction::triggered);
        QSignalSpy checkAll(w.pCheckAll, &QAction::triggered);
        QSignalSpy compare(w.pCompare, &QAction::triggered);
        w.pField->setFocus();
        w.pField->setText("1 234");
        QTest::keyClick(w.pField, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(reset.count(), 1);
        // A Ctrl key that is no accelerator types a control character, which is refused.
        QSignalSpy refused(w.pField, &CNumberEdit::CharacterRefused);
        // With everything selected, a key that was refused but still replaced the selection would
        // show up as a changed text.
        w.pField->selectAll();
        QTest::keyClick(w.pField, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(w.pField->text(), QString("1 234"));

        // With the focus on the button, the same keys reach the window's actions. The counts of 1
        // cover the whole test, so they also show that nothing had set these actions off before.
        w.pOther->setFocus();
        QTest::keyClick(w.pOther, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(w.pOther, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(compare.count(), 1);
        QCOMPARE(checkAll.count(), 1);
    }

    void PasteTakesTheTypingPath()
    {
        CWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.pField->SetRadix(16);
        w.pField->SetMaxLength(19);
        QApplication::clipboard()->setText("12ab34");
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), w.pField->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w.pField, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        const auto paste = std::find_if(actions.begin(), actions.end(),
                                        [](QAction* action) { return action->text().startsWith("&Paste"); });
        QVERIFY(paste != actions.end());
        QVERIFY((*paste)->isEnabled());
        (*paste)->trigger();
        menu->close();
        QCOMPARE(w.pField->text(), QString("12 AB34"));

        // A paste with anything but digits beeps and leaves the field as it was, selection included.
        QSignalSpy refused(w.pField, &CNumberEdit::CharacterRefused);
        w.pField->setSelection(0, 2);
        QApplication::clipboard()->setText("ff-00");
        QTest::keyClick(w.pField, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(w.pField->text(), QString("12 AB34"));
        QCOMPARE(w.pField->selectedText(), QString("12"));
    }
};

QTEST_MAIN(TestNumberEdit)
#include "TestNumberEdit.moc"
