#pragma once

#include "app/IFileDialogs.h"

// The file dialogs of the desktop, through QFileDialog.
class CQtFileDialogs : public IFileDialogs
{
public:
    std::optional<QString> GetOpenFileName(QWidget* parent, const QString& title) override;
    std::optional<CSaveChoice> GetSaveFileName(QWidget* parent, const QString& title,
                                               const QStringList& filters, const QString& name) override;
};
