/*
 * Builds the dialog in dialog units and turns its input into calls on the target. OK reads the
 * digits, refuses an empty field and otherwise passes on a file number and an address without
 * closing. Closing goes through reject, which hides the dialog before it tells the target.
 */
#include "views/CGoToDlg.h"

#include "document/CHost.h"
#include "widgets/CNumberEdit.h"
#include "widgets/DialogUnits.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace
{

// Three separators stand between the four groups: 16 + 3 = 19 characters.
constexpr int kAddressLength = 19; // 16 hexadecimal digits in groups of four

// A right-aligned label, as tall as the control beside it so that their texts line up.
void AddLabel(QWidget& dialog, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, &dialog);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceInDialogUnits(*label, x, y, 30, 12);
}

} // namespace

CGoToDlg::CGoToDlg(CHost& host, IGoToTarget& target, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_host(host), m_target(target)
{
    setWindowTitle(QStringLiteral("Go To Address"));
    setFixedSize(DialogSize(*this, 160, 66));

    // Created in tab order.
    AddLabel(*this, QStringLiteral("Go to"), 10, 5);
    // The address field is created before the file list, although it stands below it, so that it
    // comes first in the tab order.
    m_pAddress = new CNumberEdit(this);
    m_pAddress->setAlignment(Qt::AlignRight);
    m_pAddress->SetRadix(16);
    m_pAddress->SetMaxLength(kAddressLength);
    PlaceInDialogUnits(*m_pAddress, 50, 21, 100, 12);

    AddLabel(*this, QStringLiteral("Address"), 10, 21);
    m_pFile = new QComboBox(this);
    m_pFile->addItems({QStringLiteral("first file"), QStringLiteral("second file")});
    m_pFile->setCurrentIndex(0);
    PlaceInDialogUnits(*m_pFile, 50, 5, 100, 12);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    PlaceInDialogUnits(*separator, 5, 40, 150, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    PlaceInDialogUnits(*ok, 35, 47, 50, 14);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    PlaceInDialogUnits(*cancel, 105, 47, 50, 14);

    connect(ok, &QPushButton::clicked, this, &CGoToDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CGoToDlg::reject);
    m_pAddress->setFocus();
}

void CGoToDlg::reject()
{
    // The base class hides the dialog first. The target's call comes last because the target gives
    // the dialog up in it; no member may be used after that.
    QDialog::reject();
    m_target.OnGoToClosed();
}

void CGoToDlg::OnOK()
{
    const int file = m_pFile->currentIndex();
    const std::string digits = m_pAddress->ReadDigits();
    // An empty field is not taken as address 0: the target is not called.
    if (digits.empty())
    {
        m_host.MessageBox(MakeMessage(EMessage::SetTransferAddress));
        // The message box leaves the main window active; the typing must go on in this field.
        activateWindow();
        m_pAddress->setFocus();
        return;
    }
    // The list's index counts from 0 and the target's file from 1, so "second file" (index 1) is
    // passed as 2.
    m_target.GoToAddress(file + 1, NumberText::ParseNumber(digits, 16));
}
