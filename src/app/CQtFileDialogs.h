#pragma once

#include "app/CNameOnlyIconProvider.h"
#include "app/IFileDialogs.h"

class QFileDialog;

// The file dialogs of the desktop, through QFileDialog. Their icons never read a file's content; in Qt's
// own dialog the size, type and date columns are as wide as what they show.
class CQtFileDialogs : public IFileDialogs
{
public:
    std::optional<QString> GetOpenFileName(QWidget* parent, const QString& title) override;
    std::optional<CSaveChoice> GetSaveFileName(QWidget* parent, const QString& title,
                                               const QStringList& filters, const QString& name) override;

private:
    void Prepare(QFileDialog& dialog);

    CNameOnlyIconProvider m_iconProvider;
};
