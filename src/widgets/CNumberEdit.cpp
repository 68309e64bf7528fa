/*
 * Turns typed keys and pasted text into edits of a line edit that holds digits. Such an edit takes
 * a snapshot of text and selection with Field(), lets a NumberText function compute the next
 * state, and puts that back with Show(). A key can arrive twice: first as a shortcut override in
 * event(), which settles whether the field or the window's accelerators get it, then in
 * keyPressEvent(), which picks the edit.
 */
#include "widgets/CNumberEdit.h"

#include "document/ResolveOptions.h"
#include "widgets/EditingKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace
{

bool IsCommandChord(const QKeyEvent& event)
{
    return event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// Keys that move the caret or the selection, and those that belong to the dialog around the field.
bool IsPassedOn(const QKeyEvent& event)
{
    switch (event.key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        // Arrows, Home, End and function keys carry no text. The keys listed above do carry some
        // (Tab gives a tab character), so without their cases they would be typed and refused.
        return event.text().isEmpty();
    }
}

} // namespace

CNumberEdit::CNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    // Every character comes in as a key press through the digit rules; drops would bypass them.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
}

void CNumberEdit::SetRadix(int radix)
{
    m_nRadix = radix;
    // setText, unlike clear, drops the undo history, so Undo cannot bring back digits of the old radix.
    setText(QString());
}

void CNumberEdit::SetMaxLength(int length)
{
    // The text already shown stays as it is; the new limit counts from the next typed character or
    // paste.
    m_nMaxLength = length;
}

std::string CNumberEdit::ReadDigits() const
{
    return ::ReadDigits(text().toStdString());
}

void CNumberEdit::Paste(const QString& text)
{
    if (const auto pasted = NumberText::Paste(Field(), text.toStdString(), m_nRadix, m_nMaxLength))
        Show(*pasted);
    else
        Refuse();
}

bool CNumberEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsEditingKey(*key))
        {
            // Accepting the override makes Qt deliver the key to the field as a key press instead
            // of triggering a shortcut.
            key->accept();
            return true;
        }
        // The window's accelerators act in the field as everywhere else.
        if (IsCommandChord(*key))
        {
            // Returning here keeps QLineEdit from claiming the chord for itself. A chord that no
            // shortcut takes comes back as a key press.
            key->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CNumberEdit::keyPressEvent(QKeyEvent* event)
{
    // The order of the tests matters. Backspace carries text of its own, so it must be caught
    // before TypeText. IsPassedOn comes before IsCommandChord so that Ctrl+Left, which has no
    // text, still moves the caret by a word instead of beeping.
    const int key = event->key();
    if (key == Qt::Key_Backspace)
        Show(NumberText::Backspace(Field(), m_nRadix));
    else if (key == Qt::Key_Delete)
        Show(NumberText::Delete(Field(), m_nRadix));
    else if (IsEditingKey(*event))
        Edit(*event);
    else if (IsPassedOn(*event))
    {
        // QLineEdit decides here whether the event is accepted, so a key it ignores, such as
        // Escape, goes on to the dialog.
        QLineEdit::keyPressEvent(event);
        return;
    }
    else if (IsCommandChord(*event))
        Refuse();
    else
        TypeText(event->text());
    event->accept();
}

void CNumberEdit::Edit(const QKeyEvent& event)
{
    if (event.matches(QKeySequence::SelectAll))
        selectAll();
    else if (event.matches(QKeySequence::Copy))
        copy();
    else if (event.matches(QKeySequence::Paste))
        PasteClipboard();
    else if (event.matches(QKeySequence::Cut))
        CutSelection();
    else if (event.matches(QKeySequence::Undo))
        undo();
    else
        redo();
}

void CNumberEdit::CutSelection()
{
    // Without a selection NumberText::Delete would remove the digit after the caret, which a cut
    // must not do.
    if (!hasSelectedText())
        return;
    // The copy has to come before the removal; a read-only field stops after it.
    copy();
    if (!isReadOnly())
        Show(NumberText::Delete(Field(), m_nRadix));
}

void CNumberEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The standard editing commands, with this field's paste; Cut and Delete remove text as they are.
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu has to outlive this function and deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    menu->addAction(QStringLiteral("&Undo"), this, &QLineEdit::undo)
        ->setEnabled(editable && isUndoAvailable());
    menu->addAction(QStringLiteral("&Redo"), this, &QLineEdit::redo)
        ->setEnabled(editable && isRedoAvailable());
    menu->addSeparator();
    menu->addAction(QStringLiteral("Cu&t"), this, &QLineEdit::cut)->setEnabled(editable && selected);
    menu->addAction(QStringLiteral("&Copy\tCtrl+C"), this, &QLineEdit::copy)->setEnabled(selected);
    menu->addAction(QStringLiteral("&Paste\tCtrl+V"), this, &CNumberEdit::PasteClipboard)
        ->setEnabled(editable && !QApplication::clipboard()->text().isEmpty());
    menu->addAction(QStringLiteral("Delete"), this, [this] { del(); })->setEnabled(editable && selected);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Select All"), this, &QLineEdit::selectAll)
        ->setEnabled(!text().isEmpty() && selectedText() != text());
    menu->popup(event->globalPos());
}

void CNumberEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QClipboard* clipboard = QApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly())
    {
        // Moving the caret to the click also drops the selection, so the paste inserts there and
        // replaces nothing. QLineEdit's own handling would insert the text without the digit
        // rules.
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        Paste(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

NumberText::CField CNumberEdit::Field() const
{
    // Caret positions count QString characters but serve as byte indices into strText; the two
    // agree as long as the text is ASCII.
    NumberText::CField field;
    field.strText = text().toStdString();
    if (hasSelectedText())
    {
        field.nSelStart = selectionStart();
        field.nSelEnd = selectionEnd();
    }
    else
        field.nSelStart = field.nSelEnd = cursorPosition();
    return field;
}

void CNumberEdit::Show(const NumberText::CField& field)
{
    // Replacing the text as an edit, unlike setText, keeps the undo history.
    if (const QString text = QString::fromStdString(field.strText); text != this->text())
    {
        // Only a changed text gets here, so Backspace at the start of the field leaves no empty
        // step in the undo history.
        selectAll();
        insert(text);
    }
    if (field.nSelStart == field.nSelEnd)
        setCursorPosition(field.nSelStart);
    else
        setSelection(field.nSelStart, field.nSelEnd - field.nSelStart);
}

void CNumberEdit::TypeText(const QString& text)
{
    // Splitting into code points makes a character outside the basic plane one refusal with one
    // beep, not two. Field() is read again on each turn, so every character builds on the one
    // before it.
    for (char32_t ch : text.toUcs4())
    {
        const NumberText::CTypeResult typed = NumberText::Type(Field(), ch, m_nRadix, m_nMaxLength);
        if (typed.result == NumberText::ETyped::Refused)
            Refuse();
        else if (typed.result == NumberText::ETyped::Inserted)
            Show(typed.field);
    }
}

void CNumberEdit::Refuse()
{
    QApplication::beep();
    emit CharacterRefused();
}

void CNumberEdit::PasteClipboard()
{
    // Paste() does not look at the read-only state, so the key and the menu are checked here, as
    // the middle button is in mouseReleaseEvent().
    if (!isReadOnly())
        Paste(QApplication::clipboard()->text());
}
