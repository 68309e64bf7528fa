// Start-up and the window furniture around the lists: the command line, the recent-file list, the
// About box, the status bar's panes with the progress bar, and the lamp.

#include "FrameTestSupport.h"
#include "KivVersion.h"
#include "app/CAboutDlg.h"
#include "app/CCommandTable.h"
#include "app/CRecentFileList.h"
#include "app/CSettingsLocation.h"
#include "app/HelpFile.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <memory>
#include <sys/stat.h>

// Receives the addresses the program asks the desktop to open.
class CUrlCatcher : public QObject
{
    Q_OBJECT

public:
    // The addresses in the order they arrived, so a test can tell by index which command sent
    // which address.
    QList<QUrl> urls;

public slots:
    // Qt calls this slot by its name: the tests pass "Open" as a string to
    // QDesktopServices::setUrlHandler, so renaming it or changing its parameter breaks them at run
    // time, not when compiling.
    void Open(const QUrl& url) { urls.append(url); }
};

// Drives the real window, commands and settings location rather than replacements, with scripted
// dialogs and message boxes where a person would answer. A function whose name ends in _data
// supplies the rows for the test of the same name, which then runs once for each row. Settings,
// URL handlers, the current folder and PATH belong to the whole process, so a test that changes
// the current folder, PATH or the handlers puts them back itself, while init deals with the
// settings.
class TestKivApp : public QObject
{
    Q_OBJECT

    // Every name under folder, with its path from there.
    static QStringList Entries(const QString& folder)
    {
        QStringList names;
        // QDir::System is what makes a FIFO appear in the listing, and Hidden adds dot files;
        // without them a stray or vanished entry could go unnoticed.
        QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                             QDirIterator::Subdirectories);
        while (entries.hasNext())
            names.append(QDir(folder).relativeFilePath(entries.next()));
        // The iterator promises no order, so the names are sorted to make two listings comparable
        // with ==.
        names.sort();
        return names;
    }

private slots:
    // Qt Test calls init before each test function and again before each data row. Tests that
    // compare the whole recent-file list count on starting without entries from an earlier one.
    void init() { UseEmptyTestSettings(); }

    void aFileOnTheCommandLineIsOnlyRecorded()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir, QStringLiteral("given"), "bytes");
        CKivApp app;
        QVERIFY(app.InitInstance({QStringLiteral("kiv"), path}));
        CMainFrame& frame = *app.MainFrame();
        QVERIFY(frame.isVisible());
        // Lets work queued during start-up run first; otherwise the checks that the slot is still
        // closed could pass merely because the opening had not had its turn.
        QCoreApplication::processEvents();
        QVERIFY(!frame.State().Slot(kFirstSide).m_bOpen);
        QVERIFY(frame.State().Slot(kFirstSide).m_strPath.empty());
        QCOMPARE(CRecentFileList::Load(), QStringList({path}));
    }

    // Names on the command line, as a file manager passes them: "a" and "b" are files in the test's
    // folder, "gone" is not there; the program's name comes first.
    void filesOnTheCommandLine_data()
    {
        // The values of each row below are matched to these columns by position. A plain string
        // literal streamed into a row becomes a QString, which is why the path and message columns
        // need no conversion.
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
        // The test's folder really holds a file called "-a", so the row shows that the option-like
        // name is opened and not dropped.
        QTest::newRow("after -- every argument is a name") << QStringList{"--", "-a", "b"} << "-a"
                                                           << "b"
                                                           << "";
        // The first file stays open although the second one fails.
        QTest::newRow("a missing second file") << QStringList{"a", "gone"} << "a"
                                               << ""
                                               << "Cannot open the file %1/gone: No such file or directory";
        // A failure on the first name ends the matter: "b" exists, yet the second slot is expected
        // to stay closed too.
        QTest::newRow("a missing first file") << QStringList{"gone", "b"} << ""
                                              << ""
                                              << "Cannot open the file %1/gone: No such file or directory";
        // Names are counted, not distinct files: "a" given twice still makes 3. Nothing is opened,
        // not even the first two.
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
        // The name is part of the content, so each file differs from the others.
        for (const char* name : {"a", "-a", "b"})
            WriteFile(dir, QString::fromLatin1(name), QByteArray("content of ") + name);
        // Relative names are taken from the current folder.
        const QString current = QDir::currentPath();
        // Has to happen before InitInstance, and is undone only after the events have run, so that
        // the relative names resolve against the test's folder whenever the program gets to them.
        QDir::setCurrent(dir.path());
        CKivApp app;
        QVERIFY(app.InitInstance(QStringList{QStringLiteral("kiv")} + arguments));
        CMainFrame& frame = *app.MainFrame();
        // Must exist before the events are processed: an error box that nobody answers would hold
        // up the test.
        CBoxAnswerer boxes(frame);
        QCoreApplication::processEvents();
        QDir::setCurrent(current);

        // An empty name stays empty, because filePath would turn it into the path of the folder
        // itself, and the expected field text is then empty.
        const auto absolute = [&dir](const QString& name)
        { return name.isEmpty() ? name : dir.filePath(name); };
        QCOMPARE(frame.View(kFirstSide).PathField().text(), absolute(firstPath));
        QCOMPARE(frame.View(kSecondSide).PathField().text(), absolute(secondPath));
        QCOMPARE(frame.State().Slot(kFirstSide).m_bOpen, !firstPath.isEmpty());
        QCOMPARE(frame.State().Slot(kSecondSide).m_bOpen, !secondPath.isEmpty());
        // The folder's name is known only at run time, so the rows carry %1 in its place; in a
        // message without %1 the call changes nothing.
        message.replace(QStringLiteral("%1"), dir.path());
        // Compares the full list, so a second box, or a box in a row that expects none, fails the
        // test.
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
        // After a, b, c the list is c, b, a. Adding "a" again moves it to the front instead of
        // repeating it: a, c, b. Then "d" gives d, a, c, b, and "e" pushes out the oldest, "b",
        // leaving e, d, a, c.
        for (const char* name : {"a", "b", "c", "a", "d", "e"})
            CRecentFileList::Add(QString::fromLatin1(name));
        QCOMPARE(CRecentFileList::Load(), QStringList({"e", "d", "a", "c"}));
        // Checks the stored form as well: File1 is the newest entry, so the numbering in the
        // settings follows the order of the list.
        QCOMPARE(QSettings().value(QStringLiteral("Recent File List/File1")).toString(), QStringLiteral("e"));
    }

    void openOnTheEmptyDocumentRecordsTheNameOnly()
    {
        CMainFrame frame;
        CScriptedDialogs dialogs;
        frame.SetFileDialogs(&dialogs);
        // The scripted answer to the file dialog. The name is only recorded, so no such file has
        // to exist.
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
        // Queued before the command is triggered, because trigger does not return while the modal
        // box is open; the timer fires inside the box's own event loop. The values are copied out,
        // since the box may be gone by the time they are compared.
        QTimer::singleShot(0, &frame,
                           [&]
                           {
                               auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
                               QVERIFY(about);
                               title = about->windowTitle();
                               version = about->findChild<QLabel*>(QStringLiteral("version"))->text();
                               // The size is taken in device-independent pixels, so 160 by 160
                               // holds at any screen scale.
                               logo = about->findChild<QLabel*>(QStringLiteral("logo"))
                                          ->pixmap()
                                          .deviceIndependentSize()
                                          .toSize();
                               // Closes the box; without it the trigger below would wait for a
                               // person.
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
        // While a handler is set, QDesktopServices::openUrl passes addresses of that scheme to the
        // catcher and no real browser starts.
        for (const char* scheme : {"file", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
        CMainFrame frame;
        frame.Commands().Action(kCmdHelpTopics)->trigger();
        frame.Commands().Action(kCmdHomePage)->trigger();
        // Written while the window already exists: the next trigger has to pick up the new value
        // without a restart.
        QSettings().setValue(QStringLiteral("Settings/HomePage"), QStringLiteral("https://home.test/kiv"));
        frame.Commands().Action(kCmdHomePage)->trigger();
        // Comes before the comparisons, because a failing one leaves the function at once and the
        // handlers would stay registered.
        for (const char* scheme : {"file", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));

        QCOMPARE(catcher.urls.size(), 3);
        const QUrl manual = catcher.urls[0];
        QVERIFY(manual.isLocalFile());
        QVERIFY(manual.toLocalFile().endsWith(QStringLiteral("/manual.html")));
        QFile page(manual.toLocalFile());
        QVERIFY(page.open(QIODevice::ReadOnly));
        // The default home page is the manual's own address plus a fragment, so the two are equal
        // once the fragment is removed.
        QCOMPARE(catcher.urls[1].adjusted(QUrl::RemoveFragment), manual);
        // The fragment must name an id that exists in the page, or a browser would just show the
        // top of the manual. Renaming the id in the manual fails here.
        QVERIFY(page.readAll().contains("id=\"" + catcher.urls[1].fragment().toUtf8() + "\""));
        QCOMPARE(catcher.urls[2], QUrl(QStringLiteral("https://home.test/kiv")));
    }

    // With no application for pages on the desktop, Help says so instead of doing nothing; with one,
    // the manual goes to xdg-open. Stand-ins for xdg-mime and xdg-open come first in PATH.
    void helpAsksTheDesktopFirst()
    {
        QTemporaryDir bin;
        const QString opened = bin.filePath(QStringLiteral("opened"));
        // Writes an executable shell script called name into bin. The execute permission is needed
        // for it to be found and run through PATH.
        const auto script = [&bin](const char* name, const QByteArray& body)
        {
            QFile file(bin.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n" + body + "\n");
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        };
        // Records its first argument, the address, in the file opened; whether that file exists
        // tells whether xdg-open was run.
        script("xdg-open", "echo \"$1\" > '" + opened.toUtf8() + "'");
        // Succeeds but prints nothing, which is how xdg-mime reports that a type has no default
        // application. The exit code alone therefore must not count as a yes.
        script("xdg-mime", "exit 0");
        const QByteArray path = qgetenv("PATH");
        // Placed in front of the old PATH, not instead of it, so that other programs are still
        // found.
        qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);

        const QString manual = FindManual();
        {
            CMainFrame frame;
            CBoxAnswerer boxes(frame);
            frame.Commands().Action(kCmdHelpTopics)->trigger();
            QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("No application could open ") + manual});
            // The question comes first: with no application known, xdg-open must not even be
            // started.
            QVERIFY(!QFile::exists(opened));
        }
        // In a call such as "xdg-mime query default text/html" the type is the third argument, so
        // the script names an application only when asked about HTML pages.
        script("xdg-mime", "[ \"$3\" = text/html ] && echo browser.desktop");
        QVERIFY(OpenInDesktop(QUrl::fromLocalFile(manual)));
        qputenv("PATH", path);
        // Gives an empty address as long as the record cannot be read. trimmed drops the line end
        // that echo adds.
        const auto recorded = [&opened]
        {
            QFile record(opened);
            return record.open(QIODevice::ReadOnly) ? QUrl(QString::fromUtf8(record.readAll().trimmed()))
                                                    : QUrl();
        };
        // The script runs in a process of its own and may finish later, so the record is polled
        // until it matches or the time limit is reached.
        QTRY_COMPARE(recorded(), QUrl::fromLocalFile(manual));
    }

    void theHomePageIsOnlyAWebAddress_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("opened"); // empty: the default, the manual's page about Kiv
        QTest::newRow("https") << "https://home.test/kiv"
                               << "https://home.test/kiv";
        QTest::newRow("http") << "http://home.test/"
                              << "http://home.test/";
        // QUrl turns the scheme into lower case when parsing, so the address is accepted and
        // arrives as https.
        QTest::newRow("upper-case scheme") << "HTTPS://home.test/"
                                           << "https://home.test/";
        QTest::newRow("a local file") << "file:///etc/shadow"
                                      << "";
        QTest::newRow("a bare path") << "/etc/shadow"
                                     << "";
        QTest::newRow("a script") << "javascript:alert(1)"
                                  << "";
        QTest::newRow("another scheme") << "ftp://home.test/"
                                        << "";
        // Three slashes leave the host empty, so the scheme alone is not enough to pass.
        QTest::newRow("no host") << "https:///etc/shadow"
                                 << "";
        // A space is not allowed in a host name, so QUrl finds the address invalid.
        QTest::newRow("not an address") << "https://home test/"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void theHomePageIsOnlyAWebAddress()
    {
        QFETCH(QString, stored);
        QFETCH(QString, opened);
        // Must be read before the setting is stored, while the address is still the default one.
        const QUrl defaultAddress = HomePageAddress();
        QVERIFY(defaultAddress.isLocalFile());
        QSettings().setValue(QStringLiteral("Settings/HomePage"), stored);
        CUrlCatcher catcher;
        // The refused schemes have handlers too: if such an address were let through, the catcher
        // would record it and the comparison would fail, instead of the address reaching the
        // desktop.
        const char* const schemes[] = {"file", "http", "https", "javascript", "ftp"};
        for (const char* scheme : schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
        {
            CMainFrame frame;
            frame.Commands().Action(kCmdHomePage)->trigger();
        }
        for (const char* scheme : schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // Exactly one address is opened in each row; a refused setting falls back to the default
        // page rather than doing nothing.
        QCOMPARE(catcher.urls, QList<QUrl>({opened.isEmpty() ? defaultAddress : QUrl(opened)}));
    }

    // When no application takes the manual or the home page, the person is told which file or address.
    void whatNoApplicationOpenedIsNamed()
    {
        QList<QUrl> tried;
        bool bTaken = false;
        // Takes the place of the desktop: notes the address and answers with bTaken, which is
        // captured by reference so that the test can switch the answer later.
        const FOpenUrl open = [&](const QUrl& address)
        {
            tried.append(address);
            return bTaken;
        };
        const QString manual = FindManual();
        // The result is the name of what could not be opened; an empty optional, as further down,
        // means that it was taken.
        QCOMPARE(OpenManual(open), std::optional(manual.toStdString()));
        QCOMPARE(tried, QList<QUrl>({QUrl::fromLocalFile(manual)}));
        // The default home page is the manual's page about Kiv: the manual is named, not its address.
        QCOMPARE(OpenHomePage(open), std::optional(manual.toStdString()));
        QSettings().setValue(QStringLiteral("Settings/HomePage"),
                             QStringLiteral("https://home.test/k%C3%AFv"));
        // The address is shown decoded: %C3%AF is the UTF-8 form of U+00EF, so a person reads the
        // letter and not the escapes.
        QCOMPARE(OpenHomePage(open), std::optional(std::string("https://home.test/k\u00EFv")));

        bTaken = true;
        QCOMPARE(OpenManual(open), std::nullopt);
        QCOMPARE(OpenHomePage(open), std::nullopt);
        // Two calls for the manual and three for the home page, each asking the opener exactly
        // once, whether it succeeded or not.
        QCOMPARE(tried.size(), 5);
    }

    // A settings file that is not a regular file is never opened (a FIFO would block the start for
    // good) and never replaced: the window starts on the defaults and nothing is saved.
    void settingsThatAreNotARegularFileAreLeftAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bFifo"); // else a folder
        // QSettings on Unix reads the program's file and falls back to the organisation's file
        // beside the folder, so either one could block the start.
        QTest::newRow("the program's file is a FIFO") << "Quillon/Kiv.conf" << true;
        QTest::newRow("the organisation's file is a FIFO") << "Quillon.conf" << true;
        QTest::newRow("the program's file is a folder") << "Quillon/Kiv.conf" << false;
    }
    void settingsThatAreNotARegularFileAreLeftAlone()
    {
        QFETCH(QString, name);
        QFETCH(bool, bFifo);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Quillon")));
        const QString path = folder.filePath(name);
        QVERIFY(bFifo ? ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 : QDir().mkdir(path));
        // Taken after the obstacle is in place and before the program touches the folder, for the
        // comparison at the end.
        const QStringList before = Entries(folder.path());
        CSettingsLocation location;
        QVERIFY(!location.Use(folder.path()));
        QVERIFY(location.IsSessionOnly());
        // Measured under the same refused location, so it is the size of a window that found no
        // stored placement.
        const QSize defaultSize = CMainFrame().size();
        {
            CMainFrame frame;
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            QCOMPARE(frame.size(), defaultSize);
            // Gives the window something to save: the block ends right after, and closing it must
            // leave no trace in the folder.
            frame.resize(500, 400);
            CRecentFileList::Add(QStringLiteral("kept for the session"));
        }
        // The window is gone, but the entry can still be read: in a session without a file,
        // settings live on in memory.
        QCOMPARE(CRecentFileList::Load(), QStringList({QStringLiteral("kept for the session")}));
        const QFileInfo after(path);
        // A FIFO exists but is neither a regular file nor a folder, so the check also notices if a
        // regular file has taken its place.
        QVERIFY(bFifo ? after.exists() && !after.isFile() && !after.isDir() : after.isDir());
        // Also catches new files next to the obstacle, such as a lock or temporary file.
        QCOMPARE(Entries(folder.path()), before);
    }

    void aRegularSettingsFileIsUsed()
    {
        QTemporaryDir folder;
        CSettingsLocation location;
        QVERIFY(location.Use(folder.path()));
        QVERIFY(!location.IsSessionOnly());
        {
            // The block ends the life of the QSettings object, whose destructor writes pending
            // changes, before the window reads them.
            QSettings settings;
            // The third and fourth numbers are the width and height that the window is compared
            // with below.
            settings.setValue(QStringLiteral("MainWinPos/Placement"), QStringLiteral("10 20 500 400 1"));
        }
        CMainFrame frame;
        QCOMPARE(frame.size(), QSize(500, 400));
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("Quillon/Kiv.conf"))).isFile());
    }

    void anOperationsFirstDrainAndAPostedEscAreNeverSkipped()
    {
        CMainFrame frame;
        CGuiHost& host = frame.Host();
        int handled = 0;
        // The second round shows that nothing left from the first operation makes its first drain
        // skip waiting events: handled must be 1 after the first round and 2 after the second.
        for (int operation = 0; operation < 2; ++operation)
        {
            host.ShowProgress();
            QTimer::singleShot(0, &frame, [&handled] { ++handled; });
            // False means that no Esc was seen; the queued timer must have run during this very
            // call.
            QVERIFY(!host.DrainMessages());
            QCOMPARE(handled, operation + 1);
            host.PostEscape();
            // Follows the previous drain immediately, so a drain that skipped work because one had
            // just run would miss the Esc and fail here.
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
        // The 42 of the first run must not show when the next one begins.
        QCOMPARE(bar.Progress(), 0);
    }

    void theIdleTextReturnsAfterAPrompt()
    {
        CMainFrame frame;
        frame.show();
        CMainStatusBar& bar = frame.StatusBar();
        QCOMPARE(bar.PaneText(0), QStringLiteral("Ready"));
        // Clears the pane, so that "Ready" at the end proves the text was put back and not merely
        // left there.
        bar.SetPaneText(0, QString());
        QStatusTipEvent prompt(QStringLiteral("Compares files"));
        QApplication::sendEvent(&frame, &prompt);
        QCOMPARE(bar.currentMessage(), QStringLiteral("Compares files"));
        // A status tip with an empty text is how Qt announces that the pointer has left the item,
        // which ends the prompt.
        QStatusTipEvent gone{QString()};
        QApplication::sendEvent(&frame, &gone);
        QCOMPARE(bar.PaneText(0), QStringLiteral("Ready"));
    }

    // The corners of the disc are the status bar's background, whatever the button face.
    void theLampCornersFollowThePalette()
    {
        CLamp lamp;
        lamp.resize(50, 20);
        // The disc sits in a centred square of 16 pixels. In a lamp of 50 by 20 its top left
        // corner is (17, 2), a point the round disc does not reach.
        const QPoint corner((50 - 16) / 2, (20 - 16) / 2);
        // Two different faces, so a corner painted in one fixed colour cannot match both; the grey
        // button colour set below matches neither.
        for (const QColor face : {QColor(10, 200, 30), QColor(250, 240, 5)})
        {
            QPalette palette = lamp.palette();
            palette.setColor(QPalette::Window, face);
            palette.setColor(QPalette::Button, QColor(90, 90, 90));
            lamp.setPalette(palette);
            for (const ELamp state : {ELamp::Idle, ELamp::Same, ELamp::Different, ELamp::Unfinished})
            {
                lamp.SetLamp(state);
                const QImage image = lamp.grab().toImage();
                // The corner is in logical pixels while the grabbed image has device pixels, hence
                // the factor: at twice the scale (17, 2) becomes (34, 4).
                QCOMPARE(image.pixelColor(corner * image.devicePixelRatio()), face);
            }
        }
        // The centre is the disc, not the background.
        lamp.SetLamp(ELamp::Different);
        const QImage red = lamp.grab().toImage();
        QVERIFY(red.pixelColor(25, 10).red() > red.pixelColor(25, 10).green());
        // Amber: red and green, little blue.
        lamp.SetLamp(ELamp::Unfinished);
        const QColor amber = lamp.grab().toImage().pixelColor(25, 10);
        QVERIFY(amber.green() > 2 * amber.blue() && amber.red() > 2 * amber.blue());
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT classes are declared in this source file and not in a header.
QTEST_MAIN(TestKivApp)
#include "TestKivApp.moc"
