#include "app/CQtFileDialogs.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

namespace
{
// Qt's own dialog (where the desktop offers none) gives its detail columns fixed widths that cut a size
// or a date short: those columns take the width of what they show, the name the rest.
void FitColumns(QFileDialog& dialog)
{
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details)
        return;
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}
} // namespace

void CQtFileDialogs::Prepare(QFileDialog& dialog)
{
    dialog.setIconProvider(&m_iconProvider);
    FitColumns(dialog);
}

std::optional<QString> CQtFileDialogs::GetOpenFileName(QWidget* parent, const QString& title)
{
    QFileDialog dialog(parent, title);
    Prepare(dialog);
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
    Prepare(dialog);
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
