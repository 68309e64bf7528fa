/*
 * Tells whether the desktop has an application for .xlsx workbooks and hands one over to it; the
 * two answers are independent, as Open can still fail after HasApplication said yes.
 */
#include "app/CDesktopSpreadsheetLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace
{
const char* const kWorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
constexpr int kQueryTimeoutMs = 5000;
} // namespace

bool CDesktopSpreadsheetLauncher::HasApplication()
{
#ifdef Q_OS_LINUX
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(kWorkbookType)});
    if (!query.waitForFinished(kQueryTimeoutMs))
    {
        // Reached on a timeout or a failed start; the second wait collects the killed process
        // before query is destroyed.
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
#else
    return true;
#endif
}

bool CDesktopSpreadsheetLauncher::Open(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
