#include "app/CGuiHost.h"

#include "app/CLamp.h"
#include "app/CMainFrame.h"
#include "app/CMainStatusBar.h"
#include "options/COptionsBar.h"
#include "views/CDifferenceMap.h"
#include "views/CFileView.h"
#include "views/CListPair.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScopedValueRollback>

namespace
{
constexpr qint64 kDrainIntervalMs = 10;

QString FromBytes(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon BoxIcon(EIcon icon)
{
    switch (icon)
    {
    case EIcon::Information:
        return QMessageBox::Information;
    case EIcon::Question:
        return QMessageBox::Question;
    case EIcon::Stop:
        return QMessageBox::Critical;
    case EIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

CGuiHost::CGuiHost(CMainFrame& frame) : m_frame(frame)
{
    qApp->installEventFilter(this);
}

CGuiHost::~CGuiHost()
{
    qApp->removeEventFilter(this);
    while (m_nWaitCursor > 0)
        EndWaitCursor();
}

EAnswer CGuiHost::MessageBox(const CMessage& message)
{
    const EButtons buttons = message.buttons;
    const QPointer<QWidget> active = QApplication::activeWindow();
    QWidget* parent = active ? active.data() : &m_frame;
    QMessageBox box(BoxIcon(message.icon), FromBytes(message.strCaption), FromBytes(message.strText),
                    buttons == EButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(buttons == EButtons::YesNo ? QMessageBox::Yes : QMessageBox::Ok);
    // The person answers with the mouse or the keyboard, so the busy cursor gives way while the box is up.
    const bool bWaiting = m_nWaitCursor > 0;
    if (bWaiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    if (m_fnObserver)
        m_fnObserver(box, message.eId);
    // A key pressed to answer a box opened from within a drain is an answer, not an interruption.
    const QScopedValueRollback<bool> answering(m_bDraining, false);
    const int result = box.exec();
    if (bWaiting)
        QApplication::restoreOverrideCursor();
    // The desktop may hand the activation to the main window when the box closes; the person goes on in
    // the window they were in (the Go To dialog, say).
    if (active && active != QApplication::activeWindow())
        active->activateWindow();
    if (buttons == EButtons::Ok)
        return EAnswer::Ok;
    return result == QMessageBox::Yes ? EAnswer::Yes : EAnswer::No;
}

void CGuiHost::ShowProgress()
{
    m_frame.StatusBar().ShowProgress();
    m_lastDrain.invalidate();
}

void CGuiHost::SetProgress(int percent)
{
    m_frame.StatusBar().SetProgress(percent);
}

void CGuiHost::HideProgress()
{
    m_frame.StatusBar().HideProgress();
}

void CGuiHost::SetStatusText(int pane, const std::string& text)
{
    m_frame.StatusBar().SetPaneText(pane, FromBytes(text));
}

void CGuiHost::SetLamp(ELamp state)
{
    m_frame.StatusBar().Lamp().SetLamp(state);
}

bool CGuiHost::DrainMessages()
{
    if (m_lastDrain.isValid() && !m_bEscapePosted && m_lastDrain.elapsed() < kDrainIntervalMs)
        return false;
    m_lastDrain.start();
    m_bEscapePosted = false;
    m_bEscapeSeen = false;
    m_bDraining = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_bDraining = false;
    return m_bEscapeSeen;
}

void CGuiHost::PostEscape()
{
    m_bEscapePosted = true;
    QCoreApplication::postEvent(&m_frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
}

void CGuiHost::BeginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_nWaitCursor;
}

void CGuiHost::EndWaitCursor()
{
    if (m_nWaitCursor == 0)
        return;
    QApplication::restoreOverrideCursor();
    --m_nWaitCursor;
}

void CGuiHost::ClearLists()
{
    m_frame.ListPair().ClearRows();
}

void CGuiHost::SetRunMode(bool on)
{
    m_frame.ListPair().SetRunMode(on);
    if (on)
        return;
    m_frame.ListPair().MeasureRowHeight();
    m_frame.HexContext().ShowFirstRow();
}

void CGuiHost::SetPathText(ESide side, const std::string& path)
{
    // Paths are bytes; the file name encoding turns them into text and back without loss.
    m_frame.View(side).SetPathText(QFile::decodeName(QByteArray::fromStdString(path)));
}

void CGuiHost::SetPathTip(ESide side, const std::string& description)
{
    m_frame.View(side).SetPathTip(FromBytes(description));
}

void CGuiHost::DisablePathTip(ESide side)
{
    m_frame.View(side).DisablePathTip();
}

void CGuiHost::PrepareForMode(ECompareMode eMode, bool bResetCountField)
{
    if (bResetCountField)
        m_frame.OptionsBar().SetInterruptionCountText(QStringLiteral("1 000 000"));
    m_frame.ListPair().PrepareForMode(eMode);
}

void CGuiHost::ShowRow(std::uint64_t row)
{
    m_frame.ListPair().ShowRow(static_cast<int>(row));
}

bool CGuiHost::eventFilter(QObject* watched, QEvent* event)
{
    // The Esc key press is still delivered; the drain only notes that it came.
    if (m_bDraining && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        m_bEscapeSeen = true;
    return QObject::eventFilter(watched, event);
}
