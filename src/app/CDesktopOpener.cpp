/*
 * Opens an address by a round trip: Open calls QDesktopServices, which on Linux calls OpenUrl back
 * before returning, and the static s_bRefused carries the outcome, as the slot returns nothing.
 * Without Install, Qt opens the address itself and no default application is looked up. Elsewhere
 * no handler is registered and Qt's own result stands.
 */
#include "app/CDesktopOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <algorithm>

namespace
{
#ifdef Q_OS_LINUX
constexpr int kQueryTimeoutMs = 5000;
const char* const kSchemes[] = {"file", "http", "https"};

// The types whose default application opens address: a file's own, or for a web address its scheme's
// handler or, as many desktops name only that, the HTML page's.
QStringList TypesOf(const QUrl& address)
{
    if (address.isLocalFile())
        return {QMimeDatabase().mimeTypeForFile(address.toLocalFile()).name()};
    return {QStringLiteral("x-scheme-handler/") + address.scheme(), QStringLiteral("text/html")};
}
#endif
} // namespace

bool CDesktopOpener::s_bRefused = false;

void CDesktopOpener::Install()
{
#ifdef Q_OS_LINUX
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    // A repeated call finds the existing child and registers it again instead of creating another.
    auto* opener = application->findChild<CDesktopOpener*>(QString(), Qt::FindDirectChildrenOnly);
    if (!opener)
        opener = new CDesktopOpener(application);
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), opener, "OpenUrl");
#endif
}

CDesktopOpener::~CDesktopOpener()
{
#ifdef Q_OS_LINUX
    for (const char* scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
#endif
}

bool CDesktopOpener::Open(const QUrl& address)
{
    // Cleared first, because a handler set by other code does not write it and an earlier refusal
    // would linger.
    s_bRefused = false;
    return QDesktopServices::openUrl(address) && !s_bRefused;
}

void CDesktopOpener::OpenUrl(const QUrl& address)
{
    s_bRefused = !Launch(address);
}

bool CDesktopOpener::Launch(const QUrl& address)
{
#ifdef Q_OS_LINUX
    const QStringList types = TypesOf(address);
    // One match is enough: https without a scheme handler still opens if text/html has a default.
    if (std::none_of(types.begin(), types.end(), &CDesktopOpener::HasDefaultApplication))
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {address.toString(QUrl::FullyEncoded)});
#else
    Q_UNUSED(address);
    return true;
#endif
}

bool CDesktopOpener::HasDefaultApplication(const QString& mimeType)
{
#ifdef Q_OS_LINUX
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(kQueryTimeoutMs))
    {
        // Reached after five seconds, or sooner if xdg-mime cannot start; the wait lets a killed
        // process end before query is destroyed.
        query.kill();
        query.waitForFinished();
        return false;
    }
    // Exit code 0 with blank output still means no default.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(mimeType);
    return true;
#endif
}
