#include "app/CNameOnlyIconProvider.h"

QMimeType CNameOnlyIconProvider::MimeType(const QFileInfo& info) const
{
    // Matching by extension looks at the stat record (folders, devices, FIFOs) and the name, never at
    // the content.
    return m_mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
}

QIcon CNameOnlyIconProvider::icon(const QFileInfo& info) const
{
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    const QMimeType type = MimeType(info);
    QIcon themed = QIcon::fromTheme(type.iconName());
    if (themed.isNull())
        themed = QIcon::fromTheme(type.genericIconName());
    return themed.isNull() ? icon(File) : themed;
}

QString CNameOnlyIconProvider::type(const QFileInfo& info) const
{
    return MimeType(info).comment();
}
