#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// The file dialogs the main window shows, behind one seam so that tests can answer them.
class IFileDialogs
{
public:
    struct CSaveChoice
    {
        QString strPath;
        int nFilter = 0; // index into the filters passed in
    };

    virtual ~IFileDialogs() = default;

    // An open dialog with the one filter "All Files"; the name need not exist. Empty when cancelled.
    virtual std::optional<QString> GetOpenFileName(QWidget* parent, const QString& title) = 0;
    // A save dialog starting on filter 0 with name proposed; it asks before replacing the file whose
    // name it returns. Empty when cancelled.
    virtual std::optional<CSaveChoice> GetSaveFileName(QWidget* parent, const QString& title,
                                                       const QStringList& filters, const QString& name) = 0;
};
