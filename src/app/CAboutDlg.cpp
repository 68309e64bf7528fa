#include "app/CAboutDlg.h"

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
    auto* version = new QLabel(QStringLiteral("Kiv 3.0"));
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(version);
    text->addStretch();
    text->addWidget(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(logo);
    layout->addSpacing(12);
    layout->addLayout(text, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    version->setMinimumWidth(220);
}
