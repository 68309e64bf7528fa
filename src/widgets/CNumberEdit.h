#pragma once

#include "widgets/NumberText.h"

#include <QLineEdit>
#include <string>

// A single-line field that takes only the digits of its radix (10, or 16 with upper-case letters), shows
// them in groups separated by spaces and holds at most MaxLength() characters, spaces included. Typing,
// Backspace, Delete and every paste (Ctrl+V, Shift+Insert, the context menu, the middle button) follow
// the rules of NumberText; a refused character beeps. While the field has the focus it takes the standard
// editing keys (IsEditingKey), a cut following the rules of Delete; the window's other Ctrl shortcuts
// still act. Text set with setText() is not filtered and clears the undo history.
class CNumberEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CNumberEdit(QWidget* parent = nullptr);

    // Sets the radix (10 or 16) and empties the field, even when the radix does not change.
    void SetRadix(int radix);
    // The longest text the field takes, group spaces included (initially 9).
    void SetMaxLength(int length);
    int Radix() const { return m_nRadix; }
    int MaxLength() const { return m_nMaxLength; }

    // The field's text with every space removed.
    std::string ReadDigits() const;

    // Pastes the digits of text over the selection, upper-cased; text holding anything but digits of
    // the radix and blanks is refused whole, with a beep.
    void Paste(const QString& text);

signals:
    // A typed character or a paste was refused (the field has just beeped).
    void CharacterRefused();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    NumberText::CField Field() const;
    void Show(const NumberText::CField& field);
    void TypeText(const QString& text);
    // A standard editing key: select all, copy, paste, cut, undo or redo.
    void Edit(const QKeyEvent& event);
    void CutSelection();
    void Refuse();
    void PasteClipboard();

    int m_nRadix = 10;
    int m_nMaxLength = 9;
};
