/*
 * Builds a fixed-size modal-style box entirely in its constructor: widgets are made first, then
 * placed in nested layouts, and OK ends the dialog through QDialog::accept. The widgets start
 * without a parent and get the dialog as theirs from the layouts.
 */
#include "app/CAboutDlg.h"

#include "KivVersion.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Kiv"));
    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(QIcon(QStringLiteral(":/res/logo.svg")).pixmap(QSize(160, 160)));
    logo->setFixedSize(160, 160);
    auto* version = new QLabel(QStringLiteral("Kiv " KIV_VERSION));
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // The logo on the left with the version line beside it, the OK button centred below both.
    auto* top = new QHBoxLayout;
    top->addWidget(logo);
    top->addSpacing(12);
    top->addWidget(version, 1, Qt::AlignTop);
    buttons->setCenterButtons(true);
    // Installed on the dialog itself, so adding the inner layout and the buttons also hands their
    // widgets to the dialog, which deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // The dialog follows its layout's size hint and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    version->setMinimumWidth(220);
}
