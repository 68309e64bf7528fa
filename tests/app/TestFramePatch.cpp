// Save Patch and Apply Patch in the main window: the patch saved turns the first file into the second (in
// the editing modes, the edited file into what the repair would write), what is refused, and applying a
// patch to a file open in the window with the repair's questions.

#include "FrameTestSupport.h"
#include "options/CAdditionalPage.h"
#include "options/CGeneralPage.h"
#include "options/COptionsBar.h"
#include "patch/CPatchApplier.h"
#include "platform/FileCalls.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace
{
constexpr int kFirstMasterMode = 2; // "Comparison and editing (first master file)"

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the patch at patch makes of the file at file, written beside it; empty when it does not apply.
QByteArray Applied(const QString& patch, const QString& file)
{
    CPatchApplier applier;
    if (applier.Check(patch.toStdString(), file.toStdString(), false).eOutcome != EApplyOutcome::Applies)
        return QByteArray();
    const QString out = file + QStringLiteral(".out");
    if (applier.WriteTo(out.toStdString()).eOutcome != EApplyOutcome::Applies)
        return QByteArray();
    return ReadAll(out);
}

// More discrepancies than the store holds: n bytes 'A' and, past them, a few more in the second file.
constexpr int kPastTheLimit = 1000000 + 7;

// Counts the showings of a widget (the progress bar), and runs onShow with the count each time.
class CShowCounter : public QObject
{
public:
    std::function<void(int)> onShow;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && onShow)
            onShow(++m_nShown);
        return QObject::eventFilter(object, event);
    }

private:
    int m_nShown = 0;
};

// 0x300 bytes that differ from each other, so that an aligned comparison finds one place for each.
QByteArray Varied()
{
    QByteArray bytes(0x300, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}
} // namespace

class TestFramePatch : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CFrameFixture> m_pFixture;

    CMainFrame& Frame() { return m_pFixture->frame; }
    CGeneralPage& General() { return Frame().OptionsBar().GeneralPage(); }
    CDiscrepancyList& List(ESide side) { return Frame().View(side).List(); }
    QString PathIn(const QString& name) { return m_pFixture->dir.filePath(name); }
    // The patches' temporary files left in the folder.
    QStringList Temporaries() const
    {
        return QDir(m_pFixture->dir.path()).entryList(QDir::Files).filter(QStringLiteral("kivtmp"));
    }
    // What the window says after a save of a patch to path was interrupted.
    static QString NotSaved(const QString& path)
    {
        return "No patch was saved.\nSaving was interrupted before the patch was complete: nothing was "
               "written to " +
               path + ".";
    }
    // Saves the patch through the dialog, answering it with name and filter.
    void SavePatch(const QString& name, int filter)
    {
        m_pFixture->dialogs.saveAnswers.push_back({PathIn(name), filter});
        m_pFixture->Choose(kCmdSavePatch);
    }

private slots:
    void init()
    {
        m_pFixture = std::make_unique<CFrameFixture>();
        QVERIFY(QTest::qWaitForWindowExposed(&m_pFixture->frame));
    }
    void cleanup() { m_pFixture.reset(); }

    void savedPatchTurnsTheFirstFileIntoTheSecond_data()
    {
        QTest::addColumn<bool>("aligned");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("saved"); // the file the patch is in
        QByteArray inserted = Varied();
        inserted.insert(0x100, QByteArray("inserted here"));
        inserted.remove(0x280, 5);
        inserted[0x10] = 'x';
        QTest::newRow("Kiv patch, aligned with gaps")
            << true << inserted << QStringLiteral("p") << 0 << QStringLiteral("p.kivpatch");
        QTest::newRow("VCDIFF by its filter, aligned with gaps")
            << true << inserted << QStringLiteral("p") << 1 << QStringLiteral("p.vcdiff");
        QByteArray changed = Varied();
        changed[0x20] = 'y';
        changed[0x21] = 'z';
        QTest::newRow("IPS by its extension, the filter says Kiv")
            << false << changed << QStringLiteral("p.IPS") << 0 << QStringLiteral("p.IPS");
    }
    void savedPatchTurnsTheFirstFileIntoTheSecond()
    {
        QFETCH(bool, aligned);
        QFETCH(QByteArray, second);
        QFETCH(QString, name);
        QFETCH(int, filter);
        QFETCH(QString, saved);
        General().FollowCheck().setChecked(aligned);
        m_pFixture->Compare(QStringLiteral("first"), Varied(), QStringLiteral("second"), second);
        QVERIFY(List(kFirstSide).RowCount() > 0);
        m_pFixture->boxes.boxes.clear();

        SavePatch(name, filter);

        QCOMPARE(m_pFixture->dialogs.saveFilters,
                 QStringList({"Kiv patch (*.kivpatch)", "VCDIFF (*.vcdiff)", "IPS (*.ips)"}));
        QVERIFY2(m_pFixture->boxes.boxes.empty(), qPrintable(m_pFixture->boxes.Texts().join('|')));
        QCOMPARE(Applied(PathIn(saved), PathIn(QStringLiteral("first"))), second);
        QVERIFY(!Frame().State().m_busy.IsBusy());
        QVERIFY(!Frame().StatusBar().IsProgressVisible());
    }

    // Esc while the patch is written asks with the progress shown; Yes leaves the file that was there.
    void escInterruptsSavingAndKeepsTheOldFile()
    {
        m_pFixture->Compare(QStringLiteral("first"), Differing(0x100, {0x10, 0x20}), QStringLiteral("second"),
                            QByteArray(0x100, 'A'));
        const QString old = WriteFile(m_pFixture->dir, QStringLiteral("p.kivpatch"), "old");
        m_pFixture->boxes.boxes.clear();
        m_pFixture->boxes.answers = {QMessageBox::Yes};
        bool bSeenRunning = false;
        m_pFixture->boxes.onBox = [&](const QString& text)
        {
            if (text == QStringLiteral("Interrupt saving the patch?"))
                bSeenRunning = Frame().StatusBar().IsProgressVisible() && Frame().State().m_busy.IsBusy();
        };
        Frame().Host().PostEscape();

        SavePatch(QStringLiteral("p.kivpatch"), 0);

        QCOMPARE(m_pFixture->boxes.Texts(), QStringList({"Interrupt saving the patch?", NotSaved(old)}));
        QVERIFY(bSeenRunning);
        QCOMPARE(ReadAll(old), QByteArray("old"));
        QCOMPARE(Temporaries(), QStringList());
        QVERIFY(!Frame().State().m_busy.IsBusy());
        QVERIFY(!Frame().StatusBar().IsProgressVisible());
    }

    // The entries written, the patch waits for the hashes of both files with the progress shown (the bar's
    // second showing); Esc there asks, and Yes leaves the file that was there. The hashes' reads wait
    // until the question is asked, so that the wait is long enough to be seen.
    void escWhileWaitingForTheHashesKeepsTheOldFile()
    {
        m_pFixture->Compare(QStringLiteral("first"), Differing(0x100, {0x10, 0x20}), QStringLiteral("second"),
                            QByteArray(0x100, 'A'));
        const QString old = WriteFile(m_pFixture->dir, QStringLiteral("p.kivpatch"), "old");
        m_pFixture->boxes.boxes.clear();
        m_pFixture->boxes.answers = {QMessageBox::Yes};
        std::atomic<bool> bAsked = false;
        bool bSeenRunning = false;
        m_pFixture->boxes.onBox = [&](const QString& text)
        {
            if (text == QStringLiteral("Interrupt saving the patch?"))
                bSeenRunning = Frame().StatusBar().IsProgressVisible() && Frame().State().m_busy.IsBusy();
            bAsked = true;
        };
        CShowCounter shown;
        int nShownAtQuestion = 0;
        shown.onShow = [&](int count)
        {
            nShownAtQuestion = count;
            if (count == 2)
                Frame().Host().PostEscape();
        };
        Frame().StatusBar().findChild<QProgressBar*>()->installEventFilter(&shown);
        const std::thread::id window = std::this_thread::get_id();
        const auto holdHashRead = [&]
        {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::this_thread::get_id() != window && !bAsked &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        ArmFileFaults({{EFileCall::Read, 1, holdHashRead}, {EFileCall::Read, 2, holdHashRead}});

        SavePatch(QStringLiteral("p.kivpatch"), 0);
        ArmFileFaults({});

        QCOMPARE(m_pFixture->boxes.Texts(), QStringList({"Interrupt saving the patch?", NotSaved(old)}));
        QVERIFY(bSeenRunning);
        QCOMPARE(nShownAtQuestion, 2);
        QCOMPARE(ReadAll(old), QByteArray("old"));
        QCOMPARE(Temporaries(), QStringList());
        QVERIFY(!Frame().State().m_busy.IsBusy());
        QVERIFY(!Frame().StatusBar().IsProgressVisible());
    }

    // Past the limit the rest of the files is compared again for the patch, in every kind, while the
    // window keeps showing the first run's results and its summary; nothing is said.
    void aRunStoppedAtTheLimitSavesTheWholePatch()
    {
        const QByteArray first(kPastTheLimit, 'A');
        const QByteArray second = QByteArray(kPastTheLimit, 'C') + "tail";
        m_pFixture->boxes.answers = {QMessageBox::Yes}; // files of various sizes
        m_pFixture->Compare(QStringLiteral("first"), first, QStringLiteral("second"), second);
        QVERIFY(Frame().State().m_runEnd.LimitReached());
        const QString pane = Frame().StatusBar().PaneText(1);
        m_pFixture->boxes.boxes.clear();

        for (const auto& [name, filter] :
             {std::pair(QStringLiteral("p.kivpatch"), 0), std::pair(QStringLiteral("p.vcdiff"), 1),
              std::pair(QStringLiteral("p.ips"), 2)})
        {
            SavePatch(name, filter);

            QVERIFY2(m_pFixture->boxes.boxes.empty(), qPrintable(m_pFixture->boxes.Texts().join('|')));
            QCOMPARE(Applied(PathIn(name), PathIn(QStringLiteral("first"))), second);
            QCOMPARE(List(kFirstSide).RowCount(), 1000000);
            const CDiscrepancyStore& store = Frame().State().m_arrDiscrepancies;
            QCOMPARE(store[store.size() - 1].m_nFirstAddress, std::uint64_t(999999));
            QVERIFY(Frame().State().m_runEnd.LimitReached());
            QCOMPARE(Frame().StatusBar().PaneText(1), pane);
            QVERIFY(m_pFixture->IsEnabled(kCmdSavePatch));
            QVERIFY(!Frame().State().m_busy.IsBusy());
            QVERIFY(!Frame().StatusBar().IsProgressVisible());
        }
    }

    // Esc during the comparison of the rest asks the comparison's question; Yes leaves the file that was
    // there, and the window says that no patch was saved.
    void escInAFurtherPassKeepsTheOldFile()
    {
        // The rest is several blocks long, so that the pass asks before its end.
        const int size = kPastTheLimit + 8 * 1024 * 1024;
        m_pFixture->Compare(QStringLiteral("first"), QByteArray(size, 'A'), QStringLiteral("second"),
                            QByteArray(size, 'C'));
        const QString old = WriteFile(m_pFixture->dir, QStringLiteral("p.kivpatch"), "old");
        m_pFixture->boxes.boxes.clear();
        m_pFixture->boxes.answers = {QMessageBox::Yes};
        // The bar shows for the entries of the first run, then for the pass.
        CShowCounter shown;
        shown.onShow = [this](int count)
        {
            if (count == 2)
                Frame().Host().PostEscape();
        };
        Frame().StatusBar().findChild<QProgressBar*>()->installEventFilter(&shown);

        SavePatch(QStringLiteral("p.kivpatch"), 0);

        QCOMPARE(m_pFixture->boxes.Texts(), QStringList({"Interrupt comparison?", NotSaved(old)}));
        QCOMPARE(ReadAll(old), QByteArray("old"));
        QCOMPARE(Temporaries(), QStringList());
        QCOMPARE(List(kFirstSide).RowCount(), 1000000);
        QVERIFY(!Frame().State().m_busy.IsBusy());
        QVERIFY(!Frame().StatusBar().IsProgressVisible());
    }

    // A file that is no longer the one compared fails the pass before it reads it: no patch.
    void aFileChangedBeforeAFurtherPassSavesNoPatch()
    {
        m_pFixture->Compare(QStringLiteral("first"), QByteArray(kPastTheLimit, 'A'), QStringLiteral("second"),
                            QByteArray(kPastTheLimit, 'C'));
        const QString second = PathIn(QStringLiteral("second"));
        QVERIFY(QFile::remove(second));
        WriteFile(m_pFixture->dir, QStringLiteral("second"), QByteArray(kPastTheLimit, 'D'));
        m_pFixture->boxes.boxes.clear();

        SavePatch(QStringLiteral("p.vcdiff"), 1);

        QCOMPARE(m_pFixture->boxes.Texts(),
                 QStringList({"The file " + second +
                              " changed while it was compared: the result may be wrong. Compare the files "
                              "again."}));
        QVERIFY(!QFileInfo::exists(PathIn(QStringLiteral("p.vcdiff"))));
        QCOMPARE(Temporaries(), QStringList());
    }

    // A patch describes the whole files: the results of part of them give a message and no file.
    void resultsOfPartOfTheFilesSaveNoPatch_data()
    {
        QTest::addColumn<int>("interruption");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QString>("said");
        QTest::newRow("stop at the first discrepancy") << 0 << false << QStringLiteral("every discrepancy");
        QTest::newRow("start addresses") << 1 << true << QStringLiteral("the whole files");
    }
    void resultsOfPartOfTheFilesSaveNoPatch()
    {
        QFETCH(int, interruption);
        QFETCH(bool, range);
        QFETCH(QString, said);
        General().InterruptionList().setCurrentIndex(interruption);
        if (range)
            Frame().OptionsBar().SetStartAddresses(0x10, 0x10);
        m_pFixture->Compare(QStringLiteral("first"), Differing(0x100, {0x20, 0x30}), QStringLiteral("second"),
                            QByteArray(0x100, 'A'));
        m_pFixture->boxes.boxes.clear();

        SavePatch(QStringLiteral("p"), 0);

        QCOMPARE(m_pFixture->boxes.boxes.size(), std::size_t(1));
        QVERIFY2(m_pFixture->boxes.boxes[0].strText.startsWith(QStringLiteral("No patch was saved.\n")) &&
                     m_pFixture->boxes.boxes[0].strText.contains(said),
                 qPrintable(m_pFixture->boxes.boxes[0].strText));
        QVERIFY(m_pFixture->dialogs.saveNames.isEmpty()); // refused before the dialog
        QVERIFY(!QFileInfo::exists(PathIn(QStringLiteral("p.kivpatch"))));
    }

    // In an editing mode the patch holds what the repair would write into the edited file: the ticked
    // rows only, and only as a Kiv patch, which the dialog's title and filter say.
    void editingModeSavesTheTickedRowsOnly()
    {
        const QByteArray good(0x100, 'A');
        const QByteArray damaged = Differing(0x100, {0x10, 0x20, 0x30});
        General().ModeList().setCurrentIndex(kFirstMasterMode);
        m_pFixture->Compare(QStringLiteral("good"), good, QStringLiteral("damaged"), damaged);
        QCOMPARE(List(kFirstSide).RowCount(), 3);
        QVERIFY(m_pFixture->Tick(kFirstSide, 0));
        QVERIFY(m_pFixture->Tick(kFirstSide, 2));
        m_pFixture->boxes.boxes.clear();

        SavePatch(QStringLiteral("ticked.ips"), 0);

        QCOMPARE(m_pFixture->dialogs.saveFilters, QStringList({"Kiv patch (*.kivpatch)"}));
        QVERIFY2(m_pFixture->boxes.boxes.empty(), qPrintable(m_pFixture->boxes.Texts().join('|')));
        QVERIFY(!QFileInfo::exists(PathIn(QStringLiteral("ticked.ips"))));
        QByteArray repaired = damaged;
        repaired[0x10] = 'A';
        repaired[0x30] = 'A';
        QCOMPARE(Applied(PathIn(QStringLiteral("ticked.ips.kivpatch")), PathIn(QStringLiteral("damaged"))),
                 repaired);
        QCOMPARE(ReadAll(PathIn(QStringLiteral("damaged"))), damaged);
        QCOMPARE(List(kFirstSide).RowCount(), 3);
    }

    // After a run stopped at the limit the ticked rows are still what Edit First File would write: the
    // rows shown, the patch of them saved.
    void editingModePastTheLimitSavesTheTickedRows()
    {
        General().ModeList().setCurrentIndex(kFirstMasterMode);
        const QByteArray damaged(kPastTheLimit, 'C');
        m_pFixture->Compare(QStringLiteral("good"), QByteArray(kPastTheLimit, 'A'), QStringLiteral("damaged"),
                            damaged);
        QVERIFY(Frame().State().m_runEnd.LimitReached());
        QVERIFY(m_pFixture->Tick(kFirstSide, 1));
        QVERIFY(m_pFixture->Tick(kFirstSide, 999999));
        m_pFixture->boxes.boxes.clear();

        SavePatch(QStringLiteral("ticked"), 0);

        QVERIFY2(m_pFixture->boxes.boxes.empty(), qPrintable(m_pFixture->boxes.Texts().join('|')));
        QByteArray repaired = damaged;
        repaired[1] = 'A';
        repaired[999999] = 'A';
        QCOMPARE(Applied(PathIn(QStringLiteral("ticked.kivpatch")), PathIn(QStringLiteral("damaged"))),
                 repaired);
    }

    // The check is shown before any question; then the repair's questions, the backup, and the results
    // of the file that changed are gone.
    void applyPatchToFirstFileWritesItWithABackup()
    {
        const QByteArray first = Differing(0x100, {0x40});
        const QByteArray second = Differing(0x100, {0x10, 0x80});
        m_pFixture->Compare(QStringLiteral("first"), first, QStringLiteral("second"), second);
        SavePatch(QStringLiteral("p"), 0);
        m_pFixture->boxes.boxes.clear();
        const QString path = PathIn(QStringLiteral("first"));

        m_pFixture->dialogs.openAnswers.push_back(PathIn(QStringLiteral("p.kivpatch")));
        m_pFixture->boxes.answers = {QMessageBox::Yes, QMessageBox::Yes}; // the editing; the backup
        m_pFixture->Choose(kCmdApplyPatchToFirst);

        QCOMPARE(ReadAll(path), second);
        QCOMPARE(ReadAll(path + QStringLiteral(".kivbak")), first);
        const std::vector<CBoxAnswerer::CBox>& boxes = m_pFixture->boxes.boxes;
        QVERIFY(boxes.size() >= 3);
        QVERIFY(!boxes[0].bYesNo);
        QCOMPARE(
            boxes[0].strText,
            QStringLiteral("The Kiv patch\n\n%1\n\nchecked against the file\n\n%2\n\nIt changes 3 entries "
                           "(3 bytes).\nThe file's SHA-256 is the patch's source.")
                .arg(PathIn(QStringLiteral("p.kivpatch")), path));
        QVERIFY2(boxes[1].strText.startsWith(QStringLiteral("Are you sure you want to substitute file")),
                 qPrintable(boxes[1].strText));
        QCOMPARE(boxes.back().strText, QStringLiteral("The patch\n\n%1\n\nwas applied to the file\n\n%2\n\n3 "
                                                      "entries (3 bytes) were written.\nIts SHA-256 is now "
                                                      "the patch's target.")
                                           .arg(PathIn(QStringLiteral("p.kivpatch")), path));
        QCOMPARE(List(kFirstSide).RowCount(), 0);
        QVERIFY(!m_pFixture->IsEnabled(kCmdSavePatch));
        QVERIFY(Frame().State().Slot(kFirstSide).m_bOpen);
        QCOMPARE(Frame().State().Slot(kFirstSide).m_nSize, std::uint64_t(0x100));
        // The files open now compare equal.
        m_pFixture->Choose(kCmdCompare);
        QCOMPARE(List(kFirstSide).RowCount(), 0);
        QVERIFY(!Frame().State().m_busy.IsBusy());
    }

    // Esc during the check asks with the progress shown: Yes stops it and nothing more is said or written;
    // No lets it go on to show what it found and apply the patch.
    void escDuringTheCheckAsks_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("stopped") << true << 0 << "p.kivpatch" << QString();
        QTest::newRow("going on") << false << 0 << "p.kivpatch"
                                  << "The Kiv patch";
        QTest::newRow("VCDIFF stopped") << true << 1 << "p.vcdiff" << QString();
        QTest::newRow("VCDIFF going on") << false << 1 << "p.vcdiff"
                                         << "The VCDIFF patch";
    }
    void escDuringTheCheckAsks()
    {
        QFETCH(bool, stop);
        QFETCH(int, filter);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        const QByteArray first = Differing(0x100, {0x40});
        const QByteArray second = Differing(0x100, {0x10, 0x80});
        m_pFixture->Compare(QStringLiteral("first"), first, QStringLiteral("second"), second);
        SavePatch(QStringLiteral("p"), filter);
        m_pFixture->boxes.boxes.clear();
        bool bSeenRunning = false;
        m_pFixture->boxes.onBox = [&](const QString& text)
        {
            if (text == QStringLiteral("Interrupt checking the patch?"))
                bSeenRunning = Frame().StatusBar().IsProgressVisible() && Frame().State().m_busy.IsBusy();
        };
        const QString path = PathIn(QStringLiteral("first"));
        m_pFixture->dialogs.openAnswers.push_back(PathIn(name));
        // The question; then, going on, the editing and the backup.
        m_pFixture->boxes.answers = {stop ? QMessageBox::Yes : QMessageBox::No, QMessageBox::Yes,
                                     QMessageBox::Yes};
        Frame().Host().PostEscape();

        m_pFixture->Choose(kCmdApplyPatchToFirst);

        const QStringList texts = m_pFixture->boxes.Texts();
        QVERIFY(bSeenRunning);
        QCOMPARE(texts.first(), QStringLiteral("Interrupt checking the patch?"));
        if (stop)
        {
            QCOMPARE(texts.size(), 1);
            QCOMPARE(ReadAll(path), first);
            QVERIFY(!QFileInfo::exists(path + QStringLiteral(".kivbak")));
        }
        else
        {
            QVERIFY2(texts.size() >= 2 && texts[1].startsWith(shown), qPrintable(texts.join('|')));
            QVERIFY2(ReadAll(path) == second, qPrintable(texts.join(QLatin1Char('|'))));
        }
        QVERIFY(!Frame().State().m_busy.IsBusy());
        QVERIFY(!Frame().StatusBar().IsProgressVisible());
    }

    // A patch that cannot be written is said with why, nothing is asked and the file stays as it was.
    void aPatchThatCannotBeWrittenChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("patch"); // empty: the one saved
        QTest::addColumn<QString>("said");
        QTest::newRow("conflicts") << Differing(0x100, {0x40, 0x10}) << QByteArray()
                                   << QStringLiteral(
                                          "1 of 3 entries do not match the file:\nat 0000000000000010 "
                                          "(line 6): expected 41, found 43\n\nNothing was written.");
        QTest::newRow("already applied")
            << Differing(0x100, {0x10, 0x80}) << QByteArray()
            << QStringLiteral("The patch is already applied: nothing was written.");
        QTest::newRow("malformed") << Differing(0x100, {0x40}) << QByteArray("kiv-patch 1\nsource 1 2\n")
                                   << QStringLiteral(": line 2: the SHA-256 must have 64 hexadecimal digits");
    }
    void aPatchThatCannotBeWrittenChangesNothing()
    {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, patch);
        QFETCH(QString, said);
        m_pFixture->Compare(QStringLiteral("first"), Differing(0x100, {0x40}), QStringLiteral("second"),
                            Differing(0x100, {0x10, 0x80}));
        SavePatch(QStringLiteral("p"), 0);
        if (!patch.isEmpty())
            WriteFile(m_pFixture->dir, QStringLiteral("p.kivpatch"), patch);
        const QString path = WriteFile(m_pFixture->dir, QStringLiteral("target"), target);
        m_pFixture->dialogs.openAnswers.push_back(path);
        m_pFixture->Choose(kCmdOpenFirstFile);
        m_pFixture->boxes.boxes.clear();

        m_pFixture->dialogs.openAnswers.push_back(PathIn(QStringLiteral("p.kivpatch")));
        m_pFixture->boxes.answers = {QMessageBox::Yes, QMessageBox::Yes};
        m_pFixture->Choose(kCmdApplyPatchToFirst);

        QCOMPARE(m_pFixture->boxes.boxes.size(), std::size_t(1));
        QVERIFY(!m_pFixture->boxes.boxes[0].bYesNo);
        QVERIFY2(m_pFixture->boxes.boxes[0].strText.endsWith(said),
                 qPrintable(m_pFixture->boxes.boxes[0].strText));
        QCOMPARE(ReadAll(path), target);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".kivbak")));
    }
};

QTEST_MAIN(TestFramePatch)
#include "TestFramePatch.moc"
