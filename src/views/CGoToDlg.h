#pragma once

#include <QDialog>
#include <cstdint>

class CHost;
class CNumberEdit;
class QComboBox;

// What the Go To dialog asks of the main frame.
class IGoToTarget
{
public:
    virtual ~IGoToTarget() = default;
    // Look address up in the list of file (1 first, 2 second), select and show its row, or say
    // "Specified address not found!".
    virtual void GoToAddress(int file, std::uint64_t address) = 0;
    // The dialog was cancelled; the target destroys it (deleteLater) and forgets it.
    virtual void OnGoToClosed() = 0;
};

// The modeless "Go To Address" dialog: a file list ("first file", "second file") and a hexadecimal
// address field. OK (or Enter) searches and keeps the dialog open; Cancel, Esc or the close box close it.
class CGoToDlg : public QDialog
{
    Q_OBJECT

public:
    CGoToDlg(CHost& host, IGoToTarget& target, QWidget* parent = nullptr);

    // Closing in any way (Cancel, Esc, the close box) tells the target.
    void reject() override;

private:
    void OnOK();

    CHost& m_host;
    IGoToTarget& m_target;
    CNumberEdit* m_pAddress;
    QComboBox* m_pFile;
};
