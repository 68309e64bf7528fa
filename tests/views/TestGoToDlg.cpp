/*
 * Drives the dialog for going to an address through its real controls, with key presses, clicks
 * and the clipboard. CFixture joins the dialog to a scripted host, which keeps the messages shown,
 * and to a CTarget, which keeps the searches and closings. A test acts on the controls and then
 * compares what these two have recorded. The windows must be active before keys are sent or the
 * focus is checked, so the tests wait for that first.
 */
#include "support/CScriptedHost.h"
#include "views/CGoToDlg.h"
#include "widgets/CNumberEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <utility>
#include <vector>

namespace
{

// Takes the place of the window that would carry out the search: it keeps each request in order
// and counts the closings.
struct CTarget : IGoToTarget
{
    std::vector<std::pair<int, std::uint64_t>> searches;
    int nClosed = 0;

    void GoToAddress(int file, std::uint64_t address) override { searches.emplace_back(file, address); }
    void OnGoToClosed() override { ++nClosed; }
};

// The order of the members matters: the dialog is given host and target, so they are built before
// it and destroyed after it, and the two pointers can be looked up only once the dialog exists.
struct CFixture
{
    CScriptedHost host;
    CTarget target;
    CGoToDlg dialog{host, target};
    CNumberEdit* pAddress = dialog.findChild<CNumberEdit*>();
    QComboBox* pFile = dialog.findChild<QComboBox*>();

    // Finds a button by its exact text and returns null when there is none; the tests use the
    // result unchecked.
    QPushButton* Button(const QString& text) const
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
        {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }
};

} // namespace

class TestGoToDlg : public QObject
{
    Q_OBJECT

private slots:
    void OpensWithItsControlsInTemplateOrder()
    {
        CFixture f;
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
        QCOMPARE(f.dialog.windowTitle(), QString("Go To Address"));
        // The mask leaves the window's type alone, without the hint flags that are stored in the
        // same value.
        QVERIFY((f.dialog.windowFlags() & Qt::WindowType_Mask) == Qt::Tool);
        QVERIFY(!f.dialog.isModal());

        QStringList labels;
        for (QLabel* label : f.dialog.findChildren<QLabel*>())
            labels << label->text();
        QCOMPARE(labels, QStringList({"Go to", "Address"}));
        QCOMPARE(f.pFile->count(), 2);
        QCOMPARE(f.pFile->itemText(0), QString("first file"));
        QCOMPARE(f.pFile->itemText(1), QString("second file"));
        QCOMPARE(f.pFile->currentIndex(), 0);
        QCOMPARE(f.pAddress->Radix(), 16);
        QCOMPARE(f.pAddress->MaxLength(), 19);
        QVERIFY(f.Button("OK")->isDefault());

        QCOMPARE(QApplication::focusWidget(), f.pAddress);
        const std::vector<QWidget*> order{f.pFile, f.Button("OK"), f.Button("Cancel"), f.pAddress};
        // Each Tab goes to the widget that has the focus by then, so the loop follows the chain
        // from the address field through the other three and back to it.
        for (QWidget* next : order)
        {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void EmptyAddressAsksForOneAndFocusesTheField()
    {
        CFixture f;
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
        // Takes the focus off the address field, so that the check below can't pass merely because
        // the dialog opened with the focus there.
        f.pFile->setFocus();
        // The message box hands the activation back to the main window when it closes.
        QWidget frame;
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        f.Button("OK")->click();
        // The dialog has to win the activation back from the other window; without it the field
        // could not have the application's focus.
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
        QCOMPARE(f.host.messages.size(), std::size_t(1));
        const CScriptedHost::CShown& message = f.host.messages.front();
        QCOMPARE(message.strText, std::string("Set the address for transfer!"));
        QCOMPARE(message.strCaption, std::string("Kiv"));
        QVERIFY(message.buttons == EButtons::Ok && message.icon == EIcon::Stop);
        QCOMPARE(QApplication::focusWidget(), f.pAddress);
        QVERIFY(f.target.searches.empty());
        QVERIFY(f.dialog.isVisible());
    }

    void SearchesTheChosenFileAndStaysOpen()
    {
        CFixture f;
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
        QTest::keyClicks(f.pAddress, "1a0");
        QCOMPARE(f.pAddress->text(), QString("1A0"));
        // Return and the keypad's Enter are different keys in Qt, and each must start a search,
        // hence the two equal entries expected first.
        QTest::keyClick(f.pAddress, Qt::Key_Return);
        QTest::keyClick(f.pAddress, Qt::Key_Enter);
        f.pFile->setCurrentIndex(1);
        f.pAddress->SetRadix(16);
        // These are seventeen hexadecimal digits, one more than 64 bits can hold. The search must
        // get the largest address, 0xFFFFFFFFFFFFFFFF, not one that wrapped round.
        QTest::keyClicks(f.pAddress, "FFFFFFFFFFFFFFFF0");
        f.Button("OK")->click();
        // A pasted address takes the same path as a typed one.
        QApplication::clipboard()->setText("3d47");
        // Selecting everything makes the paste replace the old address instead of adding to it.
        f.pAddress->selectAll();
        QTest::keyClick(f.pAddress, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.pAddress->text(), QString("3D47"));
        QTest::keyClick(f.pAddress, Qt::Key_Return);

        // Files are numbered from 1 in a request, while the list counts from 0: index 0 gives file
        // 1, index 1 gives file 2.
        const std::vector<std::pair<int, std::uint64_t>> expected{
            {1, 0x1A0}, {1, 0x1A0}, {2, 0xFFFFFFFFFFFFFFFFull}, {2, 0x3D47}};
        QVERIFY(f.target.searches == expected);
        QVERIFY(f.host.messages.empty());
        QVERIFY(f.dialog.isVisible());
        QCOMPARE(f.target.nClosed, 0);
    }

    void CancelEscAndTheCloseBoxCloseIt()
    {
        for (int way = 0; way < 3; ++way)
        {
            // A new dialog for each way lets the count start at zero, so exactly one notice is
            // required of each way, neither none nor two.
            CFixture f;
            f.dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
            if (way == 0)
                f.Button("Cancel")->click();
            else if (way == 1)
                QTest::keyClick(f.pAddress, Qt::Key_Escape);
            else
                f.dialog.close();
            QCOMPARE(f.target.nClosed, 1);
            QVERIFY(f.target.searches.empty());
            QVERIFY(!f.dialog.isVisible());
        }
    }
};

QTEST_MAIN(TestGoToDlg)
#include "TestGoToDlg.moc"
