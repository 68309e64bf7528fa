#include "app/CKivApp.h"

#include "app/CCommandTable.h"
#include "app/CMainFrame.h"
#include "app/FileArguments.h"
#include "app/ISpreadsheetLauncher.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <sys/resource.h>

namespace
{
// The spreadsheet application of an unattended run: there, and showing a workbook by naming it.
class CNamingLauncher : public ISpreadsheetLauncher
{
public:
    bool HasApplication() override { return true; }
    bool Open(const QString& path) override
    {
        std::fprintf(stderr, "kiv: workbook %s\n", qPrintable(path));
        return true;
    }
};
} // namespace

void CKivApp::InitSettingsAndResources()
{
    Q_INIT_RESOURCE(kiv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillon"));
    QCoreApplication::setApplicationName(QStringLiteral("Kiv"));
}

CKivApp::CKivApp() = default;
CKivApp::~CKivApp() = default;

bool CKivApp::InitInstance(const QStringList& arguments)
{
    // Dates in the file descriptions follow the user's locale.
    std::setlocale(LC_ALL, "");
    InitSettingsAndResources();
    m_settingsLocation.Use();
    m_pFrame = std::make_unique<CMainFrame>();
    m_pFrame->ShowAsPlaced();
    // Once the window is up, so that a message about the files shows over it.
    QTimer::singleShot(0, m_pFrame.get(),
                       [this, names = FileArguments(arguments)] { OpenFileArguments(*m_pFrame, names); });

    const QString autoCompare = qEnvironmentVariable("KIV_AUTO_COMPARE");
    if (autoCompare.indexOf(QLatin1Char(':')) > 0)
        QTimer::singleShot(0, m_pFrame.get(), [this, autoCompare] { AutoCompare(autoCompare); });
    return m_pFrame->isVisible();
}

void CKivApp::AutoCompare(const QString& files)
{
    const qsizetype colon = files.indexOf(QLatin1Char(':'));
    if (!qEnvironmentVariableIsSet("KIV_AUTO_QUIT"))
    {
        m_pFrame->OpenAndCompare(files.left(colon), files.mid(colon + 1));
        return;
    }
    // Unattended: every box takes its default answer, and the time until the summary shows is printed.
    QElapsedTimer timer;
    qint64 nCompareMs = -1;
    m_pFrame->Host().SetMessageBoxObserver(
        [&timer, &nCompareMs](QMessageBox& box, EMessage id)
        {
            if (id == EMessage::ComparisonCompleted)
                nCompareMs = timer.elapsed();
            std::fprintf(stderr, "kiv: %s\n", qPrintable(box.text()));
            QTimer::singleShot(0, &box, [&box] { box.defaultButton()->click(); });
        });
    timer.start();
    m_pFrame->OpenAndCompare(files.left(colon), files.mid(colon + 1));
    if (qEnvironmentVariableIsSet("KIV_AUTO_EXPORT"))
    {
        CNamingLauncher launcher;
        m_pFrame->SetSpreadsheetLauncher(&launcher);
        m_pFrame->Commands().UpdateAll();
        timer.restart();
        m_pFrame->Commands().Action(kCmdExportToExcel)->trigger();
        std::fprintf(stderr, "kiv: exported in %lld ms\n", static_cast<long long>(timer.elapsed()));
        m_pFrame->SetSpreadsheetLauncher(nullptr);
    }
    m_pFrame->Host().SetMessageBoxObserver({});
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(
        stderr, "kiv: compared in %lld ms, %llu rows, max RSS %ld KiB\n", static_cast<long long>(nCompareMs),
        static_cast<unsigned long long>(m_pFrame->State().m_arrDiscrepancies.size()), usage.ru_maxrss);
    m_pFrame->close();
}
