#include "app/HelpFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString FindManual()
{
    const QString candidates[] = {
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/kiv/manual.html")),
        // Run from the build tree: this file is src/app/HelpFile.cpp of that tree's source.
        QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("../../doc/manual.html")),
    };
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    return QString();
}
