// Times the repair in the window, offscreen, through its commands: Edit Second File over every ticked row
// of a comparison in the editing mode, with Fast Refresh on and off (the write phase with the clearing
// of both lists, then the flush to the device and the read-back), and the backup copy the edit makes,
// beside cp of the same file (alone, and followed by sync of the copy, which is what the backup does).
//
//   QT_QPA_PLATFORM=offscreen kiv-edit-bench MASTER DAMAGED DIR [RUNS]
//
// MASTER and DAMAGED are a pair of equal size. Each editing run repairs a fresh copy of DAMAGED made in
// DIR (on the device before the clock starts) and compares it again with MASTER: no row may be left.
// Each backup run edits one byte of a copy of MASTER with the backup made first; its time runs from the
// backup question to the completion message. The copies and the backups are removed at the end. Exits
// 2 when a run did not end as it must.
#include "Median.h"
#include "app/CCommandTable.h"
#include "app/CGuiHost.h"
#include "app/CKivApp.h"
#include "app/CMainFrame.h"
#include "app/CMainStatusBar.h"
#include "document/CMessage.h"
#include "edit/BackupFile.h"
#include "options/CGeneralPage.h"
#include "options/COptionsBar.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kFirstMasterMode = 2; // "Comparison and editing (first master file)"

[[noreturn]] void Die(const QString& why)
{
    std::fprintf(stderr, "kiv-edit-bench: %s\n", qPrintable(why));
    std::exit(2);
}

// A copy of source at target, on the device, so that its write-back does not fall into a timed run.
void FreshCopy(const QString& source, const QString& target)
{
    std::error_code error;
    std::filesystem::remove(target.toStdString(), error);
    if (!std::filesystem::copy_file(source.toStdString(), target.toStdString(), error))
        Die(QStringLiteral("cannot copy %1 to %2").arg(source, target));
    const int fd = ::open(target.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        Die(QStringLiteral("cannot flush ") + target);
    ::close(fd);
}

void ChangeOneByte(const QString& path, off_t at)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    unsigned char byte = 0;
    if (fd < 0 || ::pread(fd, &byte, 1, at) != 1)
        Die(QStringLiteral("cannot read ") + path);
    byte = static_cast<unsigned char>(~byte);
    if (::pwrite(fd, &byte, 1, at) != 1 || ::fsync(fd) != 0)
        Die(QStringLiteral("cannot write ") + path);
    ::close(fd);
}

// The times of one edit, in seconds from the last question answered.
struct CEditTimes
{
    int nRows = 0;
    double dRowsGone = 0;         // the last rows left the lists: the write phase and the clearing are over
    double dCompleted = 0;        // the completion message: the file is on the device and read back
    std::set<int> backupProgress; // the positions the progress bar showed during the backup
};

class CEditBench
{
public:
    CEditBench(QString master, QString damaged, const QString& dir)
        : m_strMaster(std::move(master)), m_strDamaged(std::move(damaged)),
          m_strWork(dir + QStringLiteral("/kiv-edit-work.bin")),
          m_strBackup(QString::fromStdString(BackupPath(m_strWork.toStdString())))
    {
        m_frame.show();
        m_frame.OptionsBar().GeneralPage().ModeList().setCurrentIndex(kFirstMasterMode);
        m_frame.Host().SetMessageBoxObserver([this](QMessageBox& box, EMessage id) { Answer(box, id); });
        // Rows leave the second list last.
        QObject::connect(List(kSecondSide).model(), &QAbstractItemModel::rowsRemoved,
                         [this] { m_times.dRowsGone = m_clock.nsecsElapsed() / 1e9; });
        m_progress.callOnTimeout(
            [this]
            {
                CMainStatusBar& bar = m_frame.StatusBar();
                if (bar.IsProgressVisible() &&
                    bar.PaneText(0).startsWith(QStringLiteral("Creating backup file")))
                    m_times.backupProgress.insert(bar.Progress());
            });
    }
    ~CEditBench()
    {
        m_frame.Host().SetMessageBoxObserver({});
        std::error_code error;
        std::filesystem::remove(m_strWork.toStdString(), error);
        std::filesystem::remove(m_strBackup.toStdString(), error);
    }

    // Repairs a fresh copy of the damaged file over every row, with or without Fast Refresh, and checks
    // by comparing again that it now equals the master.
    CEditTimes Repair(bool bFastRefresh)
    {
        FreshCopy(m_strDamaged, m_strWork);
        const CEditTimes times = Edit(bFastRefresh, false);
        m_frame.OpenAndCompare(m_strMaster, m_strWork);
        if (List(kFirstSide).RowCount() != 0)
            Die(QStringLiteral("the repaired file still differs from the master"));
        return times;
    }

    // Repairs one byte of a fresh copy of the master with a backup of it made first.
    CEditTimes Backup()
    {
        FreshCopy(m_strMaster, m_strWork);
        ChangeOneByte(m_strWork, static_cast<off_t>(std::filesystem::file_size(m_strWork.toStdString()) / 2));
        std::error_code error;
        std::filesystem::remove(m_strBackup.toStdString(), error);
        const CEditTimes times = Edit(false, true);
        if (std::filesystem::file_size(m_strBackup.toStdString(), error) !=
            std::filesystem::file_size(m_strMaster.toStdString()))
            Die(QStringLiteral("the backup is incomplete"));
        std::filesystem::remove(m_strBackup.toStdString(), error);
        return times;
    }

    // Seconds that cp (and, with bSync, sync of the copy) takes to copy the work file beside it.
    double Cp(bool bSync) const
    {
        const QString target = m_strBackup + QStringLiteral(".cp");
        const QString script = QStringLiteral("cp -- \"$1\" \"$2\"") +
                               (bSync ? QStringLiteral(" && sync -- \"$2\"") : QString());
        QElapsedTimer clock;
        clock.start();
        const int status = QProcess::execute(
            QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), m_strWork, target});
        const double seconds = clock.nsecsElapsed() / 1e9;
        std::error_code error;
        std::filesystem::remove(target.toStdString(), error);
        if (status != 0)
            Die(QStringLiteral("cp failed"));
        return seconds;
    }

private:
    CDiscrepancyList& List(ESide side) { return m_frame.View(side).List(); }

    void Choose(int id)
    {
        m_frame.Commands().UpdateAll();
        QAction* action = m_frame.Commands().Action(id);
        if (!action->isEnabled())
            Die(action->text() + QStringLiteral(" is disabled"));
        action->trigger();
    }

    // The clock starts when the backup question is answered: what follows is the backup or the writes.
    void Answer(QMessageBox& box, EMessage id)
    {
        QMessageBox::StandardButton answer = QMessageBox::Ok;
        if (id == EMessage::ConfirmEditing)
            answer = QMessageBox::Yes;
        else if (id == EMessage::ConfirmBackup)
            answer = m_bBackup ? QMessageBox::Yes : QMessageBox::No;
        else if (id == EMessage::EditCompleted)
            m_times.dCompleted = m_clock.nsecsElapsed() / 1e9;
        else if (id != EMessage::ComparisonCompleted)
            Die(QStringLiteral("unexpected message: ") + box.text());
        QTimer::singleShot(0, &box,
                           [this, &box, answer, id]
                           {
                               if (id == EMessage::ConfirmBackup)
                                   m_clock.start();
                               box.button(answer)->click();
                           });
    }

    CEditTimes Edit(bool bFastRefresh, bool bBackup)
    {
        m_frame.OpenAndCompare(m_strMaster, m_strWork);
        const int rows = List(kFirstSide).RowCount();
        Choose(kCmdCheckAll);
        if (m_frame.FastRefresh() != bFastRefresh)
            Choose(kCmdFastRefresh);
        m_times = CEditTimes{};
        m_times.nRows = rows;
        m_bBackup = bBackup;
        m_progress.start(0);
        Choose(kCmdEditSecondFile);
        m_progress.stop();
        if (rows == 0 || m_times.dCompleted == 0 || List(kFirstSide).RowCount() != 0 ||
            List(kSecondSide).RowCount() != 0 || !m_frame.State().m_arrDiscrepancies.empty())
            Die(QStringLiteral("the edit of %1 rows did not write them all").arg(rows));
        return m_times;
    }

    QString m_strMaster;
    QString m_strDamaged;
    QString m_strWork;
    QString m_strBackup;
    CMainFrame m_frame;
    bool m_bBackup = false;
    QElapsedTimer m_clock;
    QTimer m_progress;
    CEditTimes m_times;
};

void ReportRepair(CEditBench& bench, bool bFastRefresh, int runs, double target)
{
    std::vector<double> gone;
    std::vector<double> completed;
    int rows = 0;
    for (int run = 0; run < runs; ++run)
    {
        const CEditTimes times = bench.Repair(bFastRefresh);
        rows = times.nRows;
        gone.push_back(times.dRowsGone);
        completed.push_back(times.dCompleted);
    }
    std::printf("edit of %d ticked rows, Fast Refresh %-3s: write phase and lists cleared %6.3f s "
                "(target <= %.0f s); flushed and read back %6.3f s (median of %d)\n",
                rows, bFastRefresh ? "on" : "off", Median(gone), target, Median(completed), runs);
}

void ReportBackup(CEditBench& bench, int runs)
{
    std::vector<double> backup;
    std::vector<double> cp;
    std::vector<double> cpSync;
    std::set<int> positions;
    for (int run = 0; run < runs; ++run)
    {
        const CEditTimes times = bench.Backup();
        backup.push_back(times.dCompleted);
        positions.insert(times.backupProgress.begin(), times.backupProgress.end());
        cp.push_back(bench.Cp(false));
        cpSync.push_back(bench.Cp(true));
    }
    const double b = Median(backup);
    std::printf("backup copy %6.3f s; cp %6.3f s: speed %.2f of cp's (target >= 0.8); cp and sync %6.3f s: "
                "speed %.2f of theirs; progress shown at %zu positions from %d to %d (median of %d)\n",
                b, Median(cp), Median(cp) / b, Median(cpSync), Median(cpSync) / b, positions.size(),
                positions.empty() ? -1 : *positions.begin(), positions.empty() ? -1 : *positions.rbegin(),
                runs);
}
} // namespace

int main(int argc, char** argv)
{
    // Qt's notes about the offscreen platform would bury the figures.
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text)
        {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
    QApplication app(argc, argv);
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: kiv-edit-bench MASTER DAMAGED DIR [RUNS]\n");
        return 2;
    }
    const int runs = argc > 4 ? std::max(std::atoi(argv[4]), 1) : 5;
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    CKivApp::InitSettingsAndResources();

    CEditBench bench(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                     QString::fromLocal8Bit(argv[3]));
    ReportRepair(bench, true, runs, 3);
    ReportRepair(bench, false, runs, 10);
    ReportBackup(bench, runs);
    return 0;
}
