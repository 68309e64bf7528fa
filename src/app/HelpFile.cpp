#include "app/HelpFile.h"

#include "app/CDesktopOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString FindManual()
{
    const QString candidates[] = {
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral(KIV_DOC_FROM_BIN "/manual.html")),
        // Run from the build tree: this file is src/app/HelpFile.cpp of that tree's source.
        QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("../../doc/manual.html")),
    };
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    return QString();
}

namespace
{
// The setting is outside input and goes to the desktop's opener: only a web address is taken from it,
// never a file, a script or any other kind of address.
bool IsWebAddress(const QUrl& address)
{
    return address.isValid() && !address.host().isEmpty() &&
           (address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http"));
}
} // namespace

QUrl HomePageAddress()
{
    const QUrl setting(QSettings().value(QStringLiteral("Settings/HomePage")).toString().trimmed(),
                       QUrl::StrictMode);
    if (IsWebAddress(setting))
        return setting;
    const QString manual = FindManual();
    if (manual.isEmpty())
        return QUrl();
    QUrl page = QUrl::fromLocalFile(manual);
    page.setFragment(QStringLiteral("home"));
    return page;
}

bool OpenInDesktop(const QUrl& address)
{
    return CDesktopOpener::Open(address);
}

namespace
{
std::optional<std::string> Open(const QUrl& address, const FOpenUrl& open)
{
    if (!address.isValid() || open(address))
        return std::nullopt;
    const QString shown =
        address.isLocalFile() ? QDir::toNativeSeparators(address.toLocalFile()) : address.toDisplayString();
    return shown.toStdString();
}
} // namespace

std::optional<std::string> OpenManual(const FOpenUrl& open)
{
    const QString manual = FindManual();
    return manual.isEmpty() ? std::nullopt : Open(QUrl::fromLocalFile(manual), open);
}

std::optional<std::string> OpenHomePage(const FOpenUrl& open)
{
    return Open(HomePageAddress(), open);
}
