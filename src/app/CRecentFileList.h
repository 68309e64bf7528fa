#pragma once

#include <QString>
#include <QStringList>

// The recent-file list of the empty document: at most four paths, the newest first, kept in the
// settings as "Recent File List"/"File1" to "File4".
class CRecentFileList
{
public:
    static constexpr int kSize = 4;

    static QStringList Load();
    // Puts path at the top, dropping an older entry of the same path and the fifth entry.
    static void Add(const QString& path);
};
