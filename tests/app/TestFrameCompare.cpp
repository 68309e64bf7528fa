// Opening the files and comparing them from the main window: enabling, messages, the path tooltips, the
// lamp and the summary, and what Esc and the other commands do while a comparison runs.

#include "FrameTestSupport.h"
#include "app/CAboutDlg.h"
#include "app/CCommandTable.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"
#include "views/CPrintPreviewDlg.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QToolTip>
#include <memory>

namespace
{
// Two files of equal size that differ in every block of 4096 bytes: a comparison of them has many
// drains.
constexpr int kLongSize = 16 * 1024 * 1024;
// One differing byte per block gives 16777216 / 4096 = 4096 discrepancies, which the summary box
// writes as "4 096".
constexpr int kLongDifferences = kLongSize / 4096;
} // namespace

// Drives the main window through its commands and checks what a user would see. Answers for file
// dialogs and message boxes are queued in the fixture before a command is chosen, and the fixture
// records what was asked. Choosing Compare returns only when the run and its summary box are over,
// so anything that must happen during a run is arranged beforehand: a posted Esc, a zero timer or
// the onBox callback. Those get their turn because the run lets events through.
class TestFrameCompare : public QObject
{
    Q_OBJECT

private:
    // Lives from init() to cleanup(), so every test function and every data row starts with a new
    // window, empty answer queues and no recorded boxes.
    std::unique_ptr<CFrameFixture> m_pFixture;

    CMainFrame& Frame() { return m_pFixture->frame; }
    QAction& Action(int id) { return m_pFixture->Action(id); }
    bool IsEnabled(int id) { return m_pFixture->IsEnabled(id); }
    void Choose(int id) { m_pFixture->Choose(id); }
    // The path has to be queued before the command is chosen, because the dialog is answered while
    // Choose() is still running. With nothing queued the dialog counts as cancelled.
    void Open(ESide side, const QString& path)
    {
        m_pFixture->dialogs.openAnswers.push_back(path);
        Choose(side == kFirstSide ? kCmdOpenFirstFile : kCmdOpenSecondFile);
    }
    QString File(const QString& name, const QByteArray& bytes)
    {
        return WriteFile(m_pFixture->dir, name, bytes);
    }
    // Only the first byte of each block differs (offsets 0, 4096, 8192 and so on), so a full run
    // gives kLongDifferences rows on each side. The first file must be opened first, since the
    // command for the second is disabled until then.
    void OpenLongPair()
    {
        QByteArray first(kLongSize, 'a');
        QByteArray second = first;
        for (int i = 0; i < kLongSize; i += 4096)
            second[i] = 'b';
        Open(kFirstSide, File(QStringLiteral("long1"), first));
        Open(kSecondSide, File(QStringLiteral("long2"), second));
    }
    int Rows(ESide side) { return Frame().View(side).List().RowCount(); }
    // What hovering over the field shows now.
    static QString ToolTipOver(QLineEdit& field)
    {
        // A tooltip left from an earlier call would be taken for this field's answer. Qt may hide
        // it with a delay, hence the wait before the new event is sent.
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
            qWarning("the tooltip stays up");
        // The event carries the same point twice, in the field's coordinates and in the screen's.
        // sendEvent() delivers it synchronously, so the result can be read straight after it.
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&field, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

private slots:
    // Qt Test calls this before each test function and each data row; if the check fails here, the
    // test itself is not run.
    void init()
    {
        m_pFixture = std::make_unique<CFrameFixture>();
        QVERIFY(QTest::qWaitForWindowExposed(&m_pFixture->frame));
    }
    void cleanup()
    {
        // The tooltip belongs to the application and not to the fixture, so it would outlive the
        // window and reach the next test.
        QToolTip::hideText();
        m_pFixture.reset();
    }

    void openingEnablesTheCommandsInOrder()
    {
        QVERIFY(IsEnabled(kCmdOpenFirstFile));
        QVERIFY(!IsEnabled(kCmdOpenSecondFile));
        QVERIFY(!IsEnabled(kCmdCompare));
        QVERIFY(!IsEnabled(kCmdReset));

        // Cancelling the dialog changes nothing.
        Choose(kCmdOpenFirstFile);
        QVERIFY(!IsEnabled(kCmdOpenSecondFile));

        // The first file alone enables Reset and the second Open command; Compare needs both
        // files.
        Open(kFirstSide, File(QStringLiteral("a"), "0123456789"));
        QVERIFY(IsEnabled(kCmdOpenSecondFile));
        QVERIFY(IsEnabled(kCmdReset));
        QVERIFY(!IsEnabled(kCmdCompare));
        Open(kSecondSide, File(QStringLiteral("b"), "0123456789"));
        QVERIFY(IsEnabled(kCmdCompare));
        // Three titles for two opened files: the cancelled dialog at the start is recorded as
        // well.
        QCOMPARE(m_pFixture->dialogs.openTitles,
                 QStringList({QStringLiteral("The first file for comparison"),
                              QStringLiteral("The first file for comparison"),
                              QStringLiteral("The second file for comparison")}));
        QVERIFY(m_pFixture->boxes.boxes.empty());
    }

    void aMissingFileIsReportedAndLeavesCompareDisabled()
    {
        Open(kFirstSide, File(QStringLiteral("a"), "0123456789"));
        // The file is never created. Its name looks like markup, so the checks below show that the
        // message keeps the name literally and that the box is set to plain text.
        const QString missing = m_pFixture->dir.filePath(QStringLiteral("<b>not there</b>"));
        Open(kSecondSide, missing);
        // The count is checked before the box is read: QCOMPARE leaves the function on failure, so
        // index 0 is never used on an empty list.
        QCOMPARE(m_pFixture->boxes.boxes.size(), size_t(1));
        const CBoxAnswerer::CBox& box = m_pFixture->boxes.boxes[0];
        QCOMPARE(box.strText, QStringLiteral("Cannot open the file ") + missing +
                                  QStringLiteral(": No such file or directory"));
        QCOMPARE(box.strCaption, QStringLiteral("Error Opening File"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.format, Qt::PlainText);
        QVERIFY(!box.bYesNo);
        QVERIFY(!IsEnabled(kCmdCompare));
        // A failed opening must not leave the path in the field.
        QVERIFY(Frame().View(kSecondSide).PathField().text().isEmpty());
    }

    void thePathTooltipDescribesTheOpenFileUntilReset()
    {
        QLineEdit& field = Frame().View(kFirstSide).PathField();
        QVERIFY(ToolTipOver(field).isEmpty());

        // 1234 bytes is just enough to show the grouping of digits by a space: "1 234".
        const QString path = File(QStringLiteral("sized"), QByteArray(1234, 'x'));
        Open(kFirstSide, path);
        QCOMPARE(field.text(), path);
        const QStringList lines = Frame().View(kFirstSide).TipText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Size: 1 234 bytes,"));
        QVERIFY(lines[1].startsWith(QStringLiteral("Modified: ")));
        // The time differs from run to run, so the test only asks that something follows the
        // label.
        QVERIFY(lines[1].size() > QStringLiteral("Modified: ").size());
        const QString shown = ToolTipOver(field);
        QVERIFY(shown.contains(QStringLiteral("Size: 1 234 bytes,")));
        QVERIFY(shown.contains(QStringLiteral("Modified: ")));

        Choose(kCmdReset);
        QVERIFY(field.text().isEmpty());
        // Reset has to drop the description together with the path, or hovering would still
        // describe the closed file.
        QVERIFY(ToolTipOver(field).isEmpty());
        QVERIFY(!IsEnabled(kCmdOpenSecondFile));
    }

    void identicalFilesLightTheLampGreenOnlyDuringTheSummary()
    {
        // The same path serves both sides, so no byte can differ, and comparing a file with itself
        // has to be accepted.
        const QString path = File(QStringLiteral("same"), "identical bytes");
        Open(kFirstSide, path);
        Open(kSecondSide, path);
        Choose(kCmdCompare);
        QCOMPARE(m_pFixture->boxes.boxes.size(), size_t(1));
        const CBoxAnswerer::CBox& box = m_pFixture->boxes.boxes[0];
        QCOMPARE(box.strText, QStringLiteral("The comparison is completed.\nNo discrepancies are found."));
        QCOMPARE(box.strCaption, QStringLiteral("Kiv"));
        QCOMPARE(box.icon, QMessageBox::Information);
        // nLamp is the lamp as it was while the box was open. By the time Choose() returns the
        // lamp is idle again, but the pane keeps the result.
        QCOMPARE(box.nLamp, ELamp::Same);
        QCOMPARE(Frame().StatusBar().Lamp().State(), ELamp::Idle);
        QCOMPARE(Frame().StatusBar().PaneText(1), QStringLiteral("No discrepancies are found."));
        QVERIFY(!Frame().StatusBar().IsProgressVisible());
        QCOMPARE(Rows(kFirstSide), 0);
        QVERIFY(!IsEnabled(kCmdGoTo));
    }

    void filesOfVariousSizesAskFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No resets") << false;
        QTest::newRow("Yes compares the shorter length") << true;
    }
    void filesOfVariousSizesAskFirst()
    {
        QFETCH(bool, yes);
        Open(kFirstSide, File(QStringLiteral("ten"), "0123456789"));
        // Ten bytes against twelve: with Yes only offsets 0 to 9 are compared. They differ at
        // offset 4 ('4' against 'x'), and the extra "AB" is not counted, hence one discrepancy.
        Open(kSecondSide, File(QStringLiteral("twelve"), "0123x56789AB"));
        m_pFixture->boxes.answers.push_back(yes ? QMessageBox::Yes : QMessageBox::No);
        Choose(kCmdCompare);
        const CBoxAnswerer::CBox& question = m_pFixture->boxes.boxes.at(0);
        QCOMPARE(
            question.strText,
            QStringLiteral("Files of various sizes!\nCompare according to the length of the smallest file?"));
        QCOMPARE(question.strCaption, QStringLiteral("Kiv"));
        QCOMPARE(question.icon, QMessageBox::Question);
        QVERIFY(question.bYesNo);
        if (yes)
        {
            QCOMPARE(m_pFixture->boxes.boxes.size(), size_t(2));
            QCOMPARE(m_pFixture->boxes.boxes[1].strText,
                     QStringLiteral("The comparison is completed.\nThe number of discrepancies found: 1"));
            QCOMPARE(m_pFixture->boxes.boxes[1].nLamp, ELamp::Different);
            QCOMPARE(Rows(kFirstSide), 1);
            QCOMPARE(Rows(kSecondSide), 1);
            QVERIFY(IsEnabled(kCmdGoTo));
            QVERIFY(IsEnabled(kCmdSaveAs));
        }
        else
        {
            // After No the question is the only box: no summary follows, and both files are closed
            // as by Reset.
            QCOMPARE(m_pFixture->boxes.boxes.size(), size_t(1));
            QVERIFY(!IsEnabled(kCmdCompare));
            QVERIFY(!IsEnabled(kCmdReset));
            QVERIFY(Frame().View(kFirstSide).PathField().text().isEmpty());
            QVERIFY(Frame().View(kSecondSide).PathField().text().isEmpty());
        }
    }

    // The window's thread count comes from the settings at each Compare; every count gives the same rows.
    void theThreadSettingAppliesToTheNextCompare()
    {
        OpenLongPair();
        for (const unsigned nThreads : {3u, 1u, 0u})
        {
            // Written before each Compare on the same window, which shows that the value is read
            // anew each time and not just at start-up.
            QSettings().setValue(QStringLiteral("Settings/CompareThreads"), nThreads);
            Choose(kCmdCompare);
            QCOMPARE(Frame().State().m_nCompareThreads, nThreads);
            // The same pair is compared three times. The count stays at 4096, so each run replaces
            // the rows of the one before instead of adding to them.
            QCOMPARE(Rows(kFirstSide), kLongDifferences);
        }
    }

    void escDuringALongRunAsksToInterrupt_data()
    {
        QTest::addColumn<QList<int>>("answers"); // 1 Yes, 0 No, one per Esc pressed
        QTest::newRow("No goes on") << QList<int>{0};
        QTest::newRow("a later Esc asks again") << QList<int>{0, 1};
        QTest::newRow("Yes reports the count so far") << QList<int>{1};
    }
    void escDuringALongRunAsksToInterrupt()
    {
        QFETCH(QList<int>, answers);
        OpenLongPair();
        for (const int answer : answers)
            m_pFixture->boxes.answers.push_back(answer ? QMessageBox::Yes : QMessageBox::No);
        // The first Esc is posted before Compare, the others from inside the question box. For the
        // answers {0, 1} this starts at 1: the first question posts one more Esc, the second posts
        // none.
        int escapesLeft = answers.size() - 1;
        bool bSeenRunning = false;
        // Called for each box, the summary included. The text is tested first so that the summary,
        // shown when the run is over, cannot overwrite bSeenRunning.
        m_pFixture->boxes.onBox = [&](const QString& text)
        {
            if (text != QStringLiteral("Interrupt comparison?"))
                return;
            bSeenRunning =
                Frame().StatusBar().IsProgressVisible() &&
                Frame().StatusBar().PaneText(0) == QStringLiteral("Press Esc key to interrupt a process");
            // Pressed again while the run goes on after this answer.
            if (escapesLeft-- > 0)
                Frame().Host().PostEscape();
        };
        // Posted before Compare because Choose() does not return until the run has ended; the Esc
        // waits until the run looks for it.
        Frame().Host().PostEscape();
        Choose(kCmdCompare);

        const QStringList texts = m_pFixture->boxes.Texts();
        QCOMPARE(texts.count(QStringLiteral("Interrupt comparison?")), answers.size());
        QVERIFY(bSeenRunning);
        // Yes: the box, the lamp while it is open and the pane say that the run was interrupted.
        const bool bInterrupted = answers.last() == 1;
        const QString prefix =
            bInterrupted ? QStringLiteral("The comparison was interrupted: nothing was compared from ")
                         : QStringLiteral("The comparison is completed.\n");
        const QString summary = texts.last();
        QVERIFY2(summary.startsWith(prefix), qPrintable(summary));
        const QString found = QStringLiteral("The number of discrepancies found: ");
        const int rows = Rows(kFirstSide);
        // Takes the number after the label and removes the grouping spaces, so "4 096" becomes
        // 4096. toInt() accepts only a whole number, so the count must also be the last thing in
        // the summary.
        QCOMPARE(summary.mid(summary.indexOf(found) + found.size()).remove(QLatin1Char(' ')).toInt(), rows);
        QCOMPARE(m_pFixture->boxes.boxes.back().nLamp, bInterrupted ? ELamp::Unfinished : ELamp::Different);
        const QString pane = Frame().StatusBar().PaneText(1);
        QVERIFY2(pane.startsWith(bInterrupted ? QStringLiteral("Interrupted. Discrepancies: ") : found),
                 qPrintable(pane));
        // An interrupted run keeps the rows found so far, which must be fewer than the full 4096;
        // after No the run has to reach the end.
        if (bInterrupted)
            QVERIFY(rows < kLongDifferences);
        else
            QCOMPARE(rows, kLongDifferences);
        QVERIFY(!Frame().State().m_busy.IsBusy());
        QVERIFY(!Frame().StatusBar().IsProgressVisible());
        QVERIFY(Frame().StatusBar().PaneText(0).isEmpty());
    }

    void guardedCommandsDuringARunOnlyAskToInterrupt_data()
    {
        QTest::addColumn<int>("command");
        // The cast gives the value the exact type declared for the column, which Qt Test checks
        // for each row.
        QTest::newRow("Open First File") << int(kCmdOpenFirstFile);
        QTest::newRow("About") << int(kCmdAppAbout);
        QTest::newRow("Exit") << int(kCmdAppExit);
        QTest::newRow("Reset") << int(kCmdReset);
        QTest::newRow("Hex") << int(kCmdViewHex);
        QTest::newRow("Go To") << int(kCmdGoTo);
        QTest::newRow("Save As") << int(kCmdSaveAs);
        QTest::newRow("Print") << int(kCmdPrint);
        QTest::newRow("Print Direct") << int(kCmdPrintDirect);
        QTest::newRow("Print Preview") << int(kCmdPrintPreview);
        QTest::newRow("Export To Excel") << int(kCmdExportToExcel);
        QTest::newRow("Edit First File") << int(kCmdEditFirstFile);
        QTest::newRow("Edit Second File") << int(kCmdEditSecondFile);
    }
    void guardedCommandsDuringARunOnlyAskToInterrupt()
    {
        QFETCH(int, command);
        OpenLongPair();
        m_pFixture->boxes.answers.push_back(QMessageBox::Yes);
        // Rows exist from the first block on, so the list commands are enabled during the run too.
        bool bDialogShown = false;
        // If Print Direct got past the guard, it would print without a dialog. Sending the
        // printer's output to this file makes that visible: the file must not exist afterwards.
        const QString pdf = m_pFixture->dir.filePath(QStringLiteral("refused.pdf"));
        Frame().Printer().setOutputFormat(QPrinter::PdfFormat);
        Frame().Printer().setOutputFileName(pdf);
        // Queued before Compare and fired when the run first processes events. A failed QVERIFY in
        // here leaves only the lambda, but the test is still marked as failed.
        QTimer::singleShot(0, &Frame(),
                           [&]
                           {
                               QVERIFY(Frame().State().m_busy.IsBusy());
                               // Triggering a disabled action does nothing, and the test would
                               // then pass without reaching the guard.
                               Action(command).setEnabled(true);
                               Action(command).trigger();
                           });
        // Should the guard fail, a modal box would wait for ever: close whatever opened.
        QTimer closer;
        connect(&closer, &QTimer::timeout,
                [&]
                {
                    // Only these three dialog types are closed, so the closer leaves any other
                    // modal window alone. The timer keeps firing inside a dialog's own event loop.
                    if (QWidget* modal = QApplication::activeModalWidget();
                        modal && (qobject_cast<CAboutDlg*>(modal) || qobject_cast<QPrintDialog*>(modal) ||
                                  qobject_cast<CPrintPreviewDlg*>(modal)))
                    {
                        bDialogShown = true;
                        modal->close();
                    }
                });
        closer.start(50);
        Choose(kCmdCompare);

        QCOMPARE(m_pFixture->boxes.Texts().first(), QStringLiteral("Interrupt comparison?"));
        QVERIFY(
            m_pFixture->boxes.Texts().last().startsWith(QStringLiteral("The comparison was interrupted")));
        QVERIFY(Rows(kFirstSide) < kLongDifferences);
        QVERIFY(!bDialogShown);
        QVERIFY(!QFile::exists(pdf));
        // From here on each check rules out the effect of one or more of the commands: another
        // file dialog, a save, the exit, the Go To window, the switch to hex and the reset.
        QCOMPARE(m_pFixture->dialogs.openTitles.size(), 2); // the two openings before the run
        QVERIFY(m_pFixture->dialogs.saveNames.isEmpty());
        QVERIFY(Frame().isVisible());
        QVERIFY(!Frame().GoToDialog());
        QCOMPARE(Frame().State().m_nRadix, 10);
        QVERIFY(!Frame().State().Slot(kFirstSide).m_strPath.empty());
    }

    void closingDuringARunIsRefused()
    {
        OpenLongPair();
        m_pFixture->boxes.answers.push_back(QMessageBox::Yes);
        // Starts as true, so the test also fails if the timer never fires during the run.
        bool bClosed = true;
        QTimer::singleShot(0, &Frame(), [&] { bClosed = Frame().close(); });
        Choose(kCmdCompare);
        QVERIFY(!bClosed);
        QVERIFY(Frame().isVisible());
        QCOMPARE(m_pFixture->boxes.Texts().first(), QStringLiteral("Interrupt comparison?"));
        // Once idle, closing works.
        QVERIFY(Frame().close());
    }

    void commandStatesAreNotRefreshedInsideTheRun()
    {
        OpenLongPair();
        QVERIFY(!IsEnabled(kCmdGoTo));
        int rowsDuringRun = 0;
        // Both start values are the failing ones, so the checks after the run prove that the
        // lambda was executed.
        bool bEnabledDuringRun = true;
        QTimer::singleShot(0, &Frame(),
                           [&]
                           {
                               Frame().Commands().RequestIdleUpdate();
                               // Gives the requested update time to happen while the run is still
                               // on. Rows exist by then, so a refresh would have enabled Go To.
                               QTest::qWait(20);
                               rowsDuringRun = Rows(kFirstSide);
                               bEnabledDuringRun = Action(kCmdGoTo).isEnabled();
                           });
        Choose(kCmdCompare);
        QVERIFY(rowsDuringRun > 0);
        QVERIFY(!bEnabledDuringRun);
        // The pass runs once the run has ended.
        QTRY_VERIFY(Action(kCmdGoTo).isEnabled());
    }

    // The counterpart of the guarded commands: the grid appears on both sides while the run is
    // busy, no question is asked, and the run goes on to all 4096 differences.
    void unguardedCommandsTakeEffectDuringARun()
    {
        OpenLongPair();
        bool bGridDuringRun = false;
        QTimer::singleShot(0, &Frame(),
                           [&]
                           {
                               Action(kCmdShowGrid).trigger();
                               bGridDuringRun = Frame().State().m_busy.IsBusy() &&
                                                Frame().View(kFirstSide).List().showGrid() &&
                                                Frame().View(kSecondSide).List().showGrid();
                           });
        Choose(kCmdCompare);
        QVERIFY(bGridDuringRun);
        // Comparing the whole list proves that the summary was the only box.
        QCOMPARE(m_pFixture->boxes.Texts(),
                 QStringList({QStringLiteral(
                     "The comparison is completed.\nThe number of discrepancies found: 4 096")}));
    }
};

// Supplies main() with the application object the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFrameCompare)
#include "TestFrameCompare.moc"
