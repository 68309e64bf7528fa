#include "app/TemporaryWorkbookPath.h"

#include <QDir>
#include <QFileInfo>

namespace
{
// The most bytes of each file name in the workbook's name, which must stay within the 255 bytes that
// file systems take.
constexpr qsizetype kNameBytes = 110;

// QDir::tempPath() is empty when TMPDIR names a folder that is not there; the workbook is then meant
// for that folder all the same, so that writing it fails with the reason instead of landing in the
// current folder.
QString TemporaryFolder()
{
    const QString folder = QDir::tempPath();
    return folder.isEmpty() ? qEnvironmentVariable("TMPDIR") : folder;
}

QString ShortName(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    while (QFile::encodeName(name).size() > kNameBytes || (!name.isEmpty() && name.back().isHighSurrogate()))
        name.chop(1);
    return name;
}
} // namespace

QString TemporaryWorkbookPath(const QString& first, const QString& second)
{
    const QString stem =
        QDir(TemporaryFolder()).filePath(ShortName(first) + QStringLiteral(" vs ") + ShortName(second));
    QString path = stem + QStringLiteral(".xlsx");
    for (int number = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++number)
        path = stem + QStringLiteral(" (%1).xlsx").arg(number);
    return path;
}
