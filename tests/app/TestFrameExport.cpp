// Export To Excel from the main window: the workbook in the temporary folder, opened in the desktop's
// spreadsheet application, and what the person sees without one, when opening fails, when the file
// cannot be written and on Esc.

#include "FrameTestSupport.h"
#include "app/CDesktopSpreadsheetLauncher.h"
#include "app/ISpreadsheetLauncher.h"
#include "reports/CXlsxReader.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <memory>

namespace
{
// A spreadsheet application as the test says: there or not, opening or failing; what it opened.
class CScriptedLauncher : public ISpreadsheetLauncher
{
public:
    bool bHasApplication = true;
    bool bOpens = true;
    int nQueries = 0;
    QStringList opened;

    bool HasApplication() override
    {
        ++nQueries;
        return bHasApplication;
    }
    bool Open(const QString& path) override
    {
        opened.append(path);
        return bOpens;
    }
};
} // namespace

class TestFrameExport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CFrameFixture> m_pFixture;
    std::unique_ptr<QTemporaryDir> m_pTemp; // the user's temporary folder, for this test
    CScriptedLauncher m_launcher;

    CMainFrame& Frame() { return m_pFixture->frame; }
    void Choose(int id) { m_pFixture->Choose(id); }
    // Compares first.bin with second.bin, which differ at the offsets.
    void Compare(std::initializer_list<int> offsets)
    {
        const QByteArray bytes(0x200, 'A');
        QByteArray other = bytes;
        for (const int offset : offsets)
            other[offset] = 'B';
        m_pFixture->Compare(QStringLiteral("first.bin"), bytes, QStringLiteral("second.bin"), other);
    }
    QString TempPath(const QString& name) const { return QDir(m_pTemp->path()).filePath(name); }
    QStringList TempFiles() const { return QDir(m_pTemp->path()).entryList(QDir::Files); }
    // The boxes shown since the comparison's summary.
    QList<CBoxAnswerer::CBox> BoxesAfterSummary() const
    {
        const std::vector<CBoxAnswerer::CBox>& boxes = m_pFixture->boxes.boxes;
        return QList<CBoxAnswerer::CBox>(boxes.begin() + 1, boxes.end());
    }
    void VerifyIdle()
    {
        QVERIFY(!Frame().State().m_busy.IsBusy());
        QVERIFY(!Frame().StatusBar().IsProgressVisible());
        QVERIFY(Frame().StatusBar().PaneText(0).isEmpty());
    }

private slots:
    void init()
    {
        m_pTemp = std::make_unique<QTemporaryDir>();
        qputenv("TMPDIR", QFile::encodeName(m_pTemp->path()));
        m_launcher = CScriptedLauncher();
        m_pFixture = std::make_unique<CFrameFixture>();
        Frame().SetSpreadsheetLauncher(&m_launcher);
        QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
    }
    void cleanup()
    {
        m_pFixture.reset();
        qunsetenv("TMPDIR");
        m_pTemp.reset();
    }

    void exportIsEnabledWithRowsInTheFirstList()
    {
        QVERIFY(!m_pFixture->IsEnabled(kCmdExportToExcel));
        Compare({});
        QVERIFY(!m_pFixture->IsEnabled(kCmdExportToExcel));
        Compare({0x10});
        QVERIFY(m_pFixture->IsEnabled(kCmdExportToExcel));
    }

    // The workbook is written to the temporary folder under the names of the two files, a second one
    // beside the first, and each is opened in the spreadsheet application.
    void theWorkbookOpensInTheSpreadsheetApplication()
    {
        Compare({0x10, 0x11});
        Choose(kCmdExportToExcel);
        Choose(kCmdExportToExcel);
        const QStringList expected = {TempPath(QStringLiteral("first.bin vs second.bin.xlsx")),
                                      TempPath(QStringLiteral("first.bin vs second.bin (2).xlsx"))};
        QCOMPARE(m_launcher.opened, expected);
        QVERIFY(BoxesAfterSummary().isEmpty());
        const CXlsxReader book(expected[1].toStdString());
        QCOMPARE(QString::fromStdString(book.Text("B1")),
                 QStringLiteral("File #1 - ") + m_pFixture->dir.filePath(QStringLiteral("first.bin")));
        QCOMPARE(QString::fromStdString(book.Text("B6")), QStringLiteral("0000000000000011:"));
        QCOMPARE(QString::fromStdString(book.Text("D8")), QStringLiteral("2"));
        VerifyIdle();
    }

    // Without a spreadsheet application, or with one that cannot be started, the export is not lost:
    // the message says why, and the workbook is saved where the person chooses (the dialog proposes its
    // name); cancelled, it stays where it was written.
    void aWorkbookNoApplicationShowsIsSavedWhereChosen_data()
    {
        QTest::addColumn<bool>("hasApplication");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("why");
        const QString none =
            QStringLiteral("No application on this desktop opens spreadsheet workbooks (.xlsx files).");
        const QString failed = QStringLiteral("The spreadsheet application could not be started.");
        QTest::newRow("no application, saved") << false << true << none;
        QTest::newRow("no application, cancelled") << false << false << none;
        QTest::newRow("not started, saved") << true << true << failed;
    }
    void aWorkbookNoApplicationShowsIsSavedWhereChosen()
    {
        QFETCH(bool, hasApplication);
        QFETCH(bool, saved);
        QFETCH(QString, why);
        Compare({0x10});
        m_launcher.bHasApplication = hasApplication;
        m_launcher.bOpens = false;
        const QString chosen = m_pFixture->dir.filePath(QStringLiteral("kept.xlsx"));
        if (saved)
            m_pFixture->dialogs.saveAnswers.push_back(IFileDialogs::CSaveChoice{chosen, 0});
        Choose(kCmdExportToExcel);
        const QString written = TempPath(QStringLiteral("first.bin vs second.bin.xlsx"));
        const QList<CBoxAnswerer::CBox> boxes = BoxesAfterSummary();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].strText, QStringLiteral("Can't open Excel\n\n") + why +
                                       QStringLiteral("\n\nThe workbook was written to\n") + written +
                                       QStringLiteral("\nChoose where to save it."));
        QCOMPARE(boxes[0].strCaption, QStringLiteral("Export error"));
        QCOMPARE(m_pFixture->dialogs.saveNames,
                 QStringList({QStringLiteral("first.bin vs second.bin.xlsx")}));
        QCOMPARE(m_launcher.opened.size(), hasApplication ? 1 : 0);
        QCOMPARE(QFile::exists(chosen), saved);
        QCOMPARE(QFile::exists(written), !saved);
        const CXlsxReader book((saved ? chosen : written).toStdString());
        QCOMPARE(QString::fromStdString(book.Text("B5")), QStringLiteral("0000000000000010:"));
        VerifyIdle();
    }

    void aWorkbookThatCannotBeWrittenGivesTheReason()
    {
        Compare({0x10});
        const QString missing = TempPath(QStringLiteral("gone"));
        qputenv("TMPDIR", QFile::encodeName(missing));
        Choose(kCmdExportToExcel);
        const QList<CBoxAnswerer::CBox> boxes = BoxesAfterSummary();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].strText,
                 QStringLiteral("Export to Excel error:\n") + missing +
                     QStringLiteral("/first.bin vs second.bin.xlsx: No such file or directory"));
        QCOMPARE(boxes[0].strCaption, QStringLiteral("Export error"));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QVERIFY(m_launcher.opened.isEmpty());
        VerifyIdle();
    }

    // Esc during the export asks while the progress shows; Yes keeps the rows so far and opens them.
    void escAsksToInterruptTheExport()
    {
        Compare({0x10, 0x11, 0x12});
        m_pFixture->boxes.answers.push_back(QMessageBox::Yes);
        bool bSeenRunning = false;
        m_pFixture->boxes.onBox = [&](const QString&)
        {
            bSeenRunning =
                Frame().StatusBar().IsProgressVisible() &&
                Frame().StatusBar().PaneText(0) == QStringLiteral("Press Esc key to interrupt a process");
        };
        Frame().Host().PostEscape();
        Choose(kCmdExportToExcel);
        const QList<CBoxAnswerer::CBox> boxes = BoxesAfterSummary();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].strText, QStringLiteral("Interrupt export to Excel?"));
        QVERIFY(boxes[0].bYesNo);
        QVERIFY(bSeenRunning);
        QCOMPARE(m_launcher.opened.size(), 1);
        const CXlsxReader book(m_launcher.opened[0].toStdString());
        QCOMPARE(book.Rows(), (std::vector<int>{1, 2, 4, 5, 7}));
        QCOMPARE(QString::fromStdString(book.Text("D7")), QStringLiteral("3"));
        VerifyIdle();
    }

    // The desktop's answer comes from xdg-mime: a default application for the workbook type, or none.
    void theDesktopLauncherAsksXdgMime_data()
    {
        QTest::addColumn<QString>("script"); // the fake xdg-mime; empty: there is none
        QTest::addColumn<bool>("has");
        QTest::newRow("a default application")
            << QStringLiteral("#!/bin/sh\n[ \"$*\" = \"query default "
                              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet\" ] && "
                              "echo calc.desktop\n")
            << true;
        QTest::newRow("no default application") << QStringLiteral("#!/bin/sh\necho\n") << false;
        QTest::newRow("xdg-mime fails") << QStringLiteral("#!/bin/sh\necho calc.desktop\nexit 4\n") << false;
        QTest::newRow("no xdg-mime") << QString() << false;
    }
    void theDesktopLauncherAsksXdgMime()
    {
        QFETCH(QString, script);
        QFETCH(bool, has);
        const QByteArray oldPath = qgetenv("PATH");
        if (!script.isEmpty())
        {
            const QString tool = WriteFile(m_pFixture->dir, QStringLiteral("xdg-mime"), script.toUtf8());
            QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_pFixture->dir.path()));
        CDesktopSpreadsheetLauncher launcher;
        const bool bHas = launcher.HasApplication();
        qputenv("PATH", oldPath);
        QCOMPARE(bHas, has);
    }
};

QTEST_MAIN(TestFrameExport)
#include "TestFrameExport.moc"
