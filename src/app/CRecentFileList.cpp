/*
 * Keeps recent paths in QSettings, one key per slot; adding loads the list, reorders it in memory
 * and rewrites every slot.
 */
#include "app/CRecentFileList.h"

#include <QSettings>

namespace
{
QString Key(int index)
{
    return QStringLiteral("Recent File List/File%1").arg(index + 1);
}
} // namespace

QStringList CRecentFileList::Load()
{
    QSettings settings;
    QStringList paths;
    for (int index = 0; index < kSize; ++index)
    {
        const QString path = settings.value(Key(index)).toString();
        // Skipping empty slots closes gaps, so a position here may differ from the stored slot
        // number.
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

void CRecentFileList::Add(const QString& path)
{
    QStringList paths = Load();
    // With A, B, C, D stored, adding C gives C, A, B, D.
    paths.removeAll(path);
    paths.prepend(path);
    QSettings settings;
    for (int index = 0; index < kSize; ++index)
    {
        if (index < paths.size())
            settings.setValue(Key(index), paths[index]);
        else
            settings.remove(Key(index));
    }
}
