// Times the window as a person uses it, unattended: the program starts as kiv does, opens FIRST and
// SECOND, compares them once it is painted, with every message box taking its default answer, and closes.
// With --export, the discrepancies are then exported to a workbook, which is named instead of opened. With
// --cli, no window is made: the pair is opened and compared as `kiv-cli -q` does (its console host, the
// same core) in this fresh process, so that its time can be set beside the window's, each process paying
// for its own first use of memory. --threads N sets the setting CompareThreads (0, the default, stands
// for the default count), and kiv-cli's --threads with it.
//
//   QT_QPA_PLATFORM=offscreen kiv-window-bench [--export | --cli] [--threads N] FIRST SECOND
//
// Prints the time from opening the files to the summary (the window's "compared in", or with --cli
// "kiv-cli compared in"), the rows and the peak memory of the process; with --export the time from the
// command to the workbook written. The message boxes' texts and the summaries go to standard error. The
// settings are the program's own (XDG_CONFIG_HOME moves them). The wall time of the whole run, start to
// close, is what bench/run-bench.sh takes for the window, and the "compared in" times of both kinds of
// process for their ratio. Exits 2 when nothing was compared or exported.
#include "app/CCommandTable.h"
#include "app/CGuiHost.h"
#include "app/CKivApp.h"
#include "app/CMainFrame.h"
#include "app/ISpreadsheetLauncher.h"
#include "cli/CConsoleHost.h"
#include "document/CComparisonState.h"
#include "document/CMessage.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <vector>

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

// As when a person presses Compare: the window is on the screen and painted, within five seconds.
void WaitUntilPainted(QWidget& window)
{
    QElapsedTimer clock;
    clock.start();
    while (!window.windowHandle()->isExposed())
    {
        if (clock.elapsed() > 5000)
            Die("the window was not shown on the screen");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QCoreApplication::processEvents();
}

// The time in milliseconds from opening first and second to the summary, as `kiv-cli -q --threads
// nThreads` compares them.
qint64 CompareAsCli(const std::string& first, const std::string& second, unsigned nThreads)
{
    QElapsedTimer clock;
    clock.start();
    CConsoleHost host(stderr);
    CComparisonState state(host, host);
    state.m_nCompareThreads = nThreads;
    if (!state.OpenFile(kFirstSide, first) || !state.OpenFile(kSecondSide, second))
        Die("kiv-cli could not open the files");
    COptionValues values;
    state.Compare(values);
    const qint64 elapsed = clock.elapsed();
    if (host.HadTrouble())
        Die("kiv-cli's comparison did not complete");
    return elapsed;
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

    // Prints the time until the summary showed.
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

struct CArguments
{
    bool bExport = false;
    bool bCli = false;
    unsigned nThreads = 0;
    std::string strFirst;
    std::string strSecond;
};

bool ParseArguments(int argc, char** argv, CArguments& args)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--export" && !args.bCli)
            args.bExport = true;
        else if (arg == "--cli" && !args.bExport)
            args.bCli = true;
        else if (arg == "--threads" && i + 1 < argc)
            args.nThreads = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else
            files.push_back(arg);
    }
    if (files.size() != 2)
        return false;
    args.strFirst = files[0];
    args.strSecond = files[1];
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CArguments args;
    if (!ParseArguments(argc, argv, args))
    {
        std::fprintf(stderr, "usage: kiv-window-bench [--export | --cli] [--threads N] FIRST SECOND\n");
        return 2;
    }
    if (args.bCli)
    {
        const qint64 cli = CompareAsCli(args.strFirst, args.strSecond, args.nThreads);
        std::printf("kiv-cli compared in %lld ms, max RSS %ld KiB\n", static_cast<long long>(cli),
                    PeakMemoryKiB());
        return 0;
    }
    CKivApp kiv;
    if (!kiv.InitInstance({QApplication::arguments().first()}))
        Die("the window did not show");
    QSettings().setValue(QStringLiteral("Settings/CompareThreads"), args.nThreads);
    CMainFrame& frame = *kiv.MainFrame();
    // Once the window is up, as the files of the command line are.
    QTimer::singleShot(0, &frame,
                       [&]
                       {
                           WaitUntilPainted(frame);
                           {
                               CUnattendedRun run(frame);
                               run.Compare(QString::fromLocal8Bit(args.strFirst),
                                           QString::fromLocal8Bit(args.strSecond));
                               if (args.bExport)
                                   run.Export();
                           }
                           frame.close();
                       });
    return QApplication::exec();
}
