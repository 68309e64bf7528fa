/*
 * Picks the file names out of the command line and acts on their number: none does nothing, one
 * only enters the recent list, two are opened, and more are refused with a message.
 */
#include "app/FileArguments.h"

#include "app/CCommandTable.h"
#include "app/CMainFrame.h"
#include "app/CRecentFileList.h"
#include "document/GroupThousands.h"

#include <QFile>
#include <QFileInfo>

QStringList FileArguments(const QStringList& arguments)
{
    QStringList names;
    bool bOptionsEnded = false;
    // mid(1) skips the program's name and gives an empty list when there is nothing after it.
    for (const QString& argument : arguments.mid(1))
    {
        // Only the first "--" is dropped: the arguments "-x -- -a --" give the names "-a" and
        // "--".
        if (!bOptionsEnded && argument == QStringLiteral("--"))
            bOptionsEnded = true;
        else if (bOptionsEnded || !argument.startsWith(QLatin1Char('-')))
            names.append(argument);
    }
    return names;
}

void OpenFileArguments(CMainFrame& frame, const QStringList& names)
{
    if (names.size() == 1)
    {
        CRecentFileList::Add(names.front());
        return;
    }
    if (names.size() > 2)
    {
        frame.Host().MessageBox(MakeMessage(EMessage::TwoFilesOnly, GroupThousands(names.size())));
        return;
    }
    if (names.size() == 2)
    {
        // Absolute, as the file dialog gives them: the path fields show where the files are.
        auto path = [](const QString& name)
        { return QFile::encodeName(QFileInfo(name).absoluteFilePath()).toStdString(); };
        if (frame.OpenFile(kFirstSide, path(names[0])))
            frame.OpenFile(kSecondSide, path(names[1]));
        frame.Commands().RequestIdleUpdate();
    }
}
