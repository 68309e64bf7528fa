// Times the window as a person uses it, unattended: the program starts as kiv does, opens FIRST and
// SECOND, compares them with every message box taking its default answer, and closes. With --export,
// the discrepancies are then exported to a workbook, which is named instead of opened.
//
//   QT_QPA_PLATFORM=offscreen kiv-window-bench [--export] FIRST SECOND
//
// Prints the time until the summary showed, the rows and the peak memory of the process, and with
// --export the time from the command to the workbook written; the message boxes' texts go to standard
// error. The settings are the program's own (XDG_CONFIG_HOME moves them). The wall time of the whole
// run, start to close, is what bench/run-bench.sh takes. Exits 2 when nothing was compared or exported.
#include "app/CCommandTable.h"
#include "app/CGuiHost.h"
#include "app/CKivApp.h"
#include "app/CMainFrame.h"
#include "app/ISpreadsheetLauncher.h"
#include "document/CMessage.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace
{
[[noreturn]] void Die(const char* why)
{
    std::fprintf(stderr, "kiv-window-bench: %s\n", why);
    std::exit(2);
}

// The spreadsheet application of an unattended run: there, and showing a workbook by naming it.
class CNamingLauncher : public ISpreadsheetLauncher
{
public:
    bool HasApplication() override { return true; }
    bool Open(const QString& path) override
    {
        std::fprintf(stderr, "kiv-window-bench: workbook %s\n", qPrintable(path));
        m_bOpened = true;
        return true;
    }
    bool Opened() const { return m_bOpened; }

private:
    bool m_bOpened = false;
};

long PeakMemoryKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The frame's message boxes, each answered with its default button, while it lives.
class CUnattendedRun
{
public:
    explicit CUnattendedRun(CMainFrame& frame) : m_frame(frame)
    {
        m_frame.Host().SetMessageBoxObserver([this](QMessageBox& box, EMessage id) { Answer(box, id); });
    }
    ~CUnattendedRun() { m_frame.Host().SetMessageBoxObserver({}); }

    void Compare(const QString& first, const QString& second)
    {
        m_clock.start();
        m_frame.OpenAndCompare(first, second);
        if (m_nCompareMs < 0)
            Die("the comparison did not complete");
        std::printf("compared in %lld ms, %zu rows, max RSS %ld KiB\n", static_cast<long long>(m_nCompareMs),
                    m_frame.State().m_arrDiscrepancies.size(), PeakMemoryKiB());
    }

    void Export()
    {
        CNamingLauncher launcher;
        m_frame.SetSpreadsheetLauncher(&launcher);
        m_frame.Commands().UpdateAll();
        QElapsedTimer clock;
        clock.start();
        m_frame.Commands().Action(kCmdExportToExcel)->trigger();
        const qint64 elapsed = clock.elapsed();
        m_frame.SetSpreadsheetLauncher(nullptr);
        if (!launcher.Opened())
            Die("no workbook was written");
        std::printf("exported in %lld ms\n", static_cast<long long>(elapsed));
    }

private:
    void Answer(QMessageBox& box, EMessage id)
    {
        if (id == EMessage::ComparisonCompleted)
            m_nCompareMs = m_clock.elapsed();
        std::fprintf(stderr, "kiv-window-bench: %s\n", qPrintable(box.text()));
        QTimer::singleShot(0, &box, [&box] { box.defaultButton()->click(); });
    }

    CMainFrame& m_frame;
    QElapsedTimer m_clock;
    qint64 m_nCompareMs = -1;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const bool bExport = argc > 1 && std::strcmp(argv[1], "--export") == 0;
    if (argc != 3 + (bExport ? 1 : 0))
    {
        std::fprintf(stderr, "usage: kiv-window-bench [--export] FIRST SECOND\n");
        return 2;
    }
    const QString first = QString::fromLocal8Bit(argv[argc - 2]);
    const QString second = QString::fromLocal8Bit(argv[argc - 1]);
    CKivApp kiv;
    if (!kiv.InitInstance({QApplication::arguments().first()}))
        Die("the window did not show");
    CMainFrame& frame = *kiv.MainFrame();
    // Once the window is up, as the files of the command line are.
    QTimer::singleShot(0, &frame,
                       [&]
                       {
                           {
                               CUnattendedRun run(frame);
                               run.Compare(first, second);
                               if (bExport)
                                   run.Export();
                           }
                           frame.close();
                       });
    return QApplication::exec();
}
