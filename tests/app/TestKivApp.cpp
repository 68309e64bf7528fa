// Start-up and the window furniture around the lists: the command line, the recent-file list, the
// About box, the status bar's panes with the progress bar, and the lamp.

#include "FrameTestSupport.h"
#include "KivVersion.h"
#include "app/CAboutDlg.h"
#include "app/CCommandTable.h"
#include "app/CRecentFileList.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <memory>

// Receives the addresses the program asks the desktop to open.
class CUrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void Open(const QUrl& url) { urls.append(url); }
};

class TestKivApp : public QObject
{
    Q_OBJECT

private slots:
    void init() { UseEmptyTestSettings(); }

    void aFileOnTheCommandLineIsOnlyRecorded()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir, QStringLiteral("given"), "bytes");
        CKivApp app;
        QVERIFY(app.InitInstance({QStringLiteral("kiv"), path}));
        CMainFrame& frame = *app.MainFrame();
        QVERIFY(frame.isVisible());
        QCoreApplication::processEvents();
        QVERIFY(!frame.State().Slot(kFirstSide).m_bOpen);
        QVERIFY(frame.State().Slot(kFirstSide).m_strPath.empty());
        QCOMPARE(CRecentFileList::Load(), QStringList({path}));
    }

    // Names on the command line, as a file manager passes them: "a" and "b" are files in the test's
    // folder, "gone" is not there; the program's name comes first.
    void filesOnTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstPath"); // empty: the slot is not open
        QTest::addColumn<QString>("secondPath");
        QTest::addColumn<QString>("message");
        QTest::newRow("two names fill both slots") << QStringList{"a", "b"} << "a"
                                                   << "b"
                                                   << "";
        QTest::newRow("options are not names") << QStringList{"-x", "a", "--y", "b"} << "a"
                                               << "b"
                                               << "";
        QTest::newRow("after -- every argument is a name") << QStringList{"--", "-a", "b"} << "-a"
                                                           << "b"
                                                           << "";
        QTest::newRow("a missing second file") << QStringList{"a", "gone"} << "a"
                                               << ""
                                               << "Cannot open the file %1/gone";
        QTest::newRow("a missing first file") << QStringList{"gone", "b"} << ""
                                              << ""
                                              << "Cannot open the file %1/gone";
        QTest::newRow("three names")
            << QStringList{"a", "b", "a"} << ""
            << ""
            << "Kiv compares two files, but 3 file names were given.\nOpen the first and the second file "
               "with the commands of the Actions menu.";
    }
    void filesOnTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstPath);
        QFETCH(QString, secondPath);
        QFETCH(QString, message);
        QTemporaryDir dir;
        for (const char* name : {"a", "-a", "b"})
            WriteFile(dir, QString::fromLatin1(name), QByteArray("content of ") + name);
        // Relative names are taken from the current folder.
        const QString current = QDir::currentPath();
        QDir::setCurrent(dir.path());
        CKivApp app;
        QVERIFY(app.InitInstance(QStringList{QStringLiteral("kiv")} + arguments));
        CMainFrame& frame = *app.MainFrame();
        CBoxAnswerer boxes(frame);
        QCoreApplication::processEvents();
        QDir::setCurrent(current);

        const auto absolute = [&dir](const QString& name)
        { return name.isEmpty() ? name : dir.filePath(name); };
        QCOMPARE(frame.View(kFirstSide).PathField().text(), absolute(firstPath));
        QCOMPARE(frame.View(kSecondSide).PathField().text(), absolute(secondPath));
        QCOMPARE(frame.State().Slot(kFirstSide).m_bOpen, !firstPath.isEmpty());
        QCOMPARE(frame.State().Slot(kSecondSide).m_bOpen, !secondPath.isEmpty());
        message.replace(QStringLiteral("%1"), dir.path());
        QCOMPARE(boxes.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        // Nothing is compared, and nothing is recorded as the empty document's name.
        QVERIFY(!frame.State().m_bHaveResults);
        QCOMPARE(frame.View(kFirstSide).List().RowCount(), 0);
        QVERIFY(CRecentFileList::Load().isEmpty());
    }

    void theRecentFileListKeepsTheFourNewest()
    {
        for (const char* name : {"a", "b", "c", "a", "d", "e"})
            CRecentFileList::Add(QString::fromLatin1(name));
        QCOMPARE(CRecentFileList::Load(), QStringList({"e", "d", "a", "c"}));
        QCOMPARE(QSettings().value(QStringLiteral("Recent File List/File1")).toString(), QStringLiteral("e"));
    }

    void openOnTheEmptyDocumentRecordsTheNameOnly()
    {
        CMainFrame frame;
        CScriptedDialogs dialogs;
        frame.SetFileDialogs(&dialogs);
        dialogs.openAnswers.push_back(QStringLiteral("/some/where"));
        frame.Commands().Action(kCmdFileOpen)->trigger();
        QCOMPARE(CRecentFileList::Load(), QStringList({"/some/where"}));
        QVERIFY(!frame.State().Slot(kFirstSide).m_bOpen);
    }

    void aboutShowsTheVersionAndTheLogo()
    {
        CMainFrame frame;
        frame.show();
        QString title, version;
        QSize logo;
        QTimer::singleShot(0, &frame,
                           [&]
                           {
                               auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
                               QVERIFY(about);
                               title = about->windowTitle();
                               version = about->findChild<QLabel*>(QStringLiteral("version"))->text();
                               logo = about->findChild<QLabel*>(QStringLiteral("logo"))
                                          ->pixmap()
                                          .deviceIndependentSize()
                                          .toSize();
                               about->accept();
                           });
        frame.Commands().Action(kCmdAppAbout)->trigger();
        QCOMPARE(title, QStringLiteral("About Kiv"));
        QCOMPARE(version, QStringLiteral("Kiv " KIV_VERSION));
        QCOMPARE(logo, QSize(160, 160));
    }

    // Help opens the manual; the home page is the manual's page about Kiv unless the setting names
    // another address.
    void helpOpensTheManualAndTheHomePageItsSetting()
    {
        CUrlCatcher catcher;
        for (const char* scheme : {"file", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
        CMainFrame frame;
        frame.Commands().Action(kCmdHelpTopics)->trigger();
        frame.Commands().Action(kCmdHomePage)->trigger();
        QSettings().setValue(QStringLiteral("Settings/HomePage"), QStringLiteral("https://home.test/kiv"));
        frame.Commands().Action(kCmdHomePage)->trigger();
        for (const char* scheme : {"file", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));

        QCOMPARE(catcher.urls.size(), 3);
        const QUrl manual = catcher.urls[0];
        QVERIFY(manual.isLocalFile());
        QVERIFY(manual.toLocalFile().endsWith(QStringLiteral("/manual.html")));
        QFile page(manual.toLocalFile());
        QVERIFY(page.open(QIODevice::ReadOnly));
        QCOMPARE(catcher.urls[1].adjusted(QUrl::RemoveFragment), manual);
        QVERIFY(page.readAll().contains("id=\"" + catcher.urls[1].fragment().toUtf8() + "\""));
        QCOMPARE(catcher.urls[2], QUrl(QStringLiteral("https://home.test/kiv")));
    }

    void anOperationsFirstDrainAndAPostedEscAreNeverSkipped()
    {
        CMainFrame frame;
        CGuiHost& host = frame.Host();
        int handled = 0;
        for (int operation = 0; operation < 2; ++operation)
        {
            host.ShowProgress();
            QTimer::singleShot(0, &frame, [&handled] { ++handled; });
            QVERIFY(!host.DrainMessages());
            QCOMPARE(handled, operation + 1);
            host.PostEscape();
            QVERIFY(host.DrainMessages());
            host.HideProgress();
        }
    }

    void theProgressBarCoversTheSummaryPane()
    {
        CMainStatusBar bar;
        bar.show();
        bar.SetPaneText(1, QStringLiteral("The number of discrepancies found: 1 234 567"));
        bar.ShowProgress();
        QVERIFY(bar.IsProgressVisible());
        bar.SetProgress(42);
        QCOMPARE(bar.Progress(), 42);
        bar.HideProgress();
        QVERIFY(!bar.IsProgressVisible());
        // A second run starts at 0 again.
        bar.ShowProgress();
        QCOMPARE(bar.Progress(), 0);
    }

    void theIdleTextReturnsAfterAPrompt()
    {
        CMainFrame frame;
        frame.show();
        CMainStatusBar& bar = frame.StatusBar();
        QCOMPARE(bar.PaneText(0), QStringLiteral("Ready"));
        bar.SetPaneText(0, QString());
        QStatusTipEvent prompt(QStringLiteral("Compares files"));
        QApplication::sendEvent(&frame, &prompt);
        QCOMPARE(bar.currentMessage(), QStringLiteral("Compares files"));
        QStatusTipEvent gone{QString()};
        QApplication::sendEvent(&frame, &gone);
        QCOMPARE(bar.PaneText(0), QStringLiteral("Ready"));
    }

    void theLampCornersFollowThePalette()
    {
        CLamp lamp;
        lamp.resize(50, 20);
        const QPoint corner((50 - 16) / 2, (20 - 16) / 2);
        for (const QColor face : {QColor(10, 200, 30), QColor(250, 240, 5)})
        {
            QPalette palette = lamp.palette();
            palette.setColor(QPalette::Button, face);
            lamp.setPalette(palette);
            for (const ELamp state : {ELamp::Idle, ELamp::Same, ELamp::Different})
            {
                lamp.SetLamp(state);
                const QImage image = lamp.grab().toImage();
                QCOMPARE(image.pixelColor(corner * image.devicePixelRatio()), face);
            }
        }
        // The centre is the disc, not the background.
        lamp.SetLamp(ELamp::Different);
        const QImage red = lamp.grab().toImage();
        QVERIFY(red.pixelColor(25, 10).red() > red.pixelColor(25, 10).green());
    }
};

QTEST_MAIN(TestKivApp)
#include "TestKivApp.moc"
