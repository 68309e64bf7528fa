#include "app/CSettingsLocation.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/stat.h>

namespace
{
void PointSettingsAt(const QString& folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

// The first file in folder that the settings would open and that is there but is not a regular file
// (after links), or an empty string. The settings read the application's file and the organisation's.
QString FirstUnusableFile(const QString& folder)
{
    const QString organisation = QCoreApplication::organizationName();
    const QString files[] = {
        QStringLiteral("%1/%2/%3.conf").arg(folder, organisation, QCoreApplication::applicationName()),
        QStringLiteral("%1/%2.conf").arg(folder, organisation),
    };
    for (const QString& file : files)
    {
        struct stat info = {};
        // stat follows links and never opens the file, so a FIFO cannot block here.
        if (::stat(QFile::encodeName(file).constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return file;
    }
    return QString();
}
} // namespace

CSettingsLocation::CSettingsLocation() = default;
CSettingsLocation::~CSettingsLocation() = default;

bool CSettingsLocation::Use(const QString& folder)
{
    m_pSessionFolder.reset();
    const QString checked =
        folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : folder;
    const QString unusable = FirstUnusableFile(checked);
    if (unusable.isEmpty())
    {
        if (!folder.isEmpty())
            PointSettingsAt(folder);
        return true;
    }
    m_pSessionFolder = std::make_unique<QTemporaryDir>();
    // Without a folder of its own the session points at a path under which nothing can be made.
    PointSettingsAt(m_pSessionFolder->isValid() ? m_pSessionFolder->path() : QStringLiteral("/dev/null"));
    std::fprintf(stderr,
                 "kiv: the settings file %s is not a regular file; this session runs on the default "
                 "settings and saves none\n",
                 QFile::encodeName(unusable).constData());
    return false;
}
