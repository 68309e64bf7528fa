#include "app/CMainStatusBar.h"

#include "app/CLamp.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <algorithm>

namespace
{
const char* const kIdleText = "Ready";
}

CMainStatusBar::CMainStatusBar(QWidget* parent)
    : QStatusBar(parent), m_pMessage(new QLabel(QString::fromLatin1(kIdleText))),
      m_pSummaryPane(new QStackedWidget), m_pSummary(new QLabel), m_pProgress(new QProgressBar),
      m_pLamp(new CLamp)
{
    setSizeGripEnabled(true);
    m_pMessage->setTextFormat(Qt::PlainText);
    m_pMessage->setMinimumWidth(1);
    m_pSummary->setTextFormat(Qt::PlainText);
    m_pSummary->setFrameShape(QFrame::StyledPanel);
    m_pSummary->setFrameShadow(QFrame::Sunken);
    m_pSummary->setContentsMargins(4, 0, 4, 0);
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pProgress->setTextVisible(false);
    m_pSummaryPane->addWidget(m_pSummary);
    m_pSummaryPane->addWidget(m_pProgress);
    // 250 pixels, or what the longest summary needs in the font of this desktop.
    const int summaryWidth = m_pSummary->fontMetrics().horizontalAdvance(
        QStringLiteral("The number of discrepancies found: 1 000 000"));
    m_pSummaryPane->setFixedWidth(std::max(250, summaryWidth + 16));

    // Panes 1 and 2 are permanent so that the prompt of a command, which the status bar shows over
    // its ordinary widgets, covers only pane 0.
    addWidget(m_pMessage, 1);
    addPermanentWidget(m_pSummaryPane);
    addPermanentWidget(m_pLamp);
    connect(this, &QStatusBar::messageChanged, this, &CMainStatusBar::OnMessageChanged);
}

void CMainStatusBar::SetPaneText(int pane, const QString& text)
{
    if (pane == 0)
        m_pMessage->setText(text);
    else if (pane == 1)
        m_pSummary->setText(text);
}

QString CMainStatusBar::PaneText(int pane) const
{
    return pane == 0 ? m_pMessage->text() : pane == 1 ? m_pSummary->text() : QString();
}

void CMainStatusBar::ShowProgress()
{
    m_pProgress->setValue(0);
    m_pSummaryPane->setCurrentWidget(m_pProgress);
}

void CMainStatusBar::SetProgress(int percent)
{
    // A progress bar paints itself at once at every step, and the whole window with it; it is painted at
    // the long operation's next drain instead.
    m_pProgress->setUpdatesEnabled(false);
    m_pProgress->setValue(percent);
    m_pProgress->setUpdatesEnabled(true);
}

void CMainStatusBar::HideProgress()
{
    m_pSummaryPane->setCurrentWidget(m_pSummary);
}

bool CMainStatusBar::IsProgressVisible() const
{
    return m_pSummaryPane->currentWidget() == m_pProgress;
}

int CMainStatusBar::Progress() const
{
    return m_pProgress->value();
}

void CMainStatusBar::OnMessageChanged(const QString& message)
{
    // When the prompt of a command goes away the idle text returns, as long as nothing else is shown.
    if (message.isEmpty() && m_pMessage->text().isEmpty())
        m_pMessage->setText(QString::fromLatin1(kIdleText));
}
