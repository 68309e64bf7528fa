#include "app/CQtFileDialogs.h"

#include <QFileDialog>
#include <algorithm>

std::optional<QString> CQtFileDialogs::GetOpenFileName(QWidget* parent, const QString& title)
{
    QFileDialog dialog(parent, title);
    dialog.setIconProvider(&m_iconProvider);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that does not exist is accepted here and refused when the file is opened, with the
    // message that names it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, true);
    // "*" rather than "*.*": on this platform most files have no dot in their names.
    dialog.setNameFilter(QStringLiteral("All Files (*)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<IFileDialogs::CSaveChoice> CQtFileDialogs::GetSaveFileName(QWidget* parent,
                                                                         const QString& title,
                                                                         const QStringList& filters,
                                                                         const QString& name)
{
    QFileDialog dialog(parent, title);
    dialog.setIconProvider(&m_iconProvider);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(0));
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return CSaveChoice{dialog.selectedFiles().constFirst(),
                       std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())))};
}
