#pragma once

#include "app/CNameOnlyIconProvider.h"
#include "app/IFileDialogs.h"

// The file dialogs of the desktop, through QFileDialog. Their icons never read a file's content.
class CQtFileDialogs : public IFileDialogs
{
public:
    std::optional<QString> GetOpenFileName(QWidget* parent, const QString& title) override;
    std::optional<CSaveChoice> GetSaveFileName(QWidget* parent, const QString& title,
                                               const QStringList& filters, const QString& name) override;

private:
    CNameOnlyIconProvider m_iconProvider;
};
