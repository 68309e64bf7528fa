/*
 * Lays out and paints one file's side of the main window: two painted bands, a path field over
 * them, and a splitter with the discrepancy list and, once added, the hex pane. All positions
 * derive from one measured combo box height, taken in the constructor and reused by resizing and
 * painting. An event filter on the path field and the list's viewport handles tooltips and
 * double-clicks, and both depend on m_bTipActive, which SetPathTip switches on.
 */
#include "views/CFileView.h"

#include "views/CDiscrepancyList.h"
#include "views/CHexContext.h"
#include "views/CHexPane.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QTextDocument>
#include <QToolTip>

CFileView::CFileView(CComparisonState& state, ESide side, const QString& caption, const QString& widthSection,
                     QWidget* parent)
    : QWidget(parent), m_nSide(side), m_strCaption(caption), m_pSplitter(new QSplitter(Qt::Vertical, this)),
      m_pList(new CDiscrepancyList(state, side, m_pSplitter)), m_pPath(new QLineEdit(this))
{
    m_pSplitter->setChildrenCollapsible(false);
    const int height = MeasureComboHeight();
    m_nFieldHeight = height;
    // The two bands together are as high as the splitter's offset: with a height of 24, the title
    // takes 22 and the information band 27, which makes 49, or 2 * 24 + 1. Changing one of these
    // numbers means changing resizeEvent and ListTop too.
    m_nInfoHeight = height + 3;
    m_nTitleHeight = height - 2;

    m_pPath->setReadOnly(true);
    m_pPath->setFocusPolicy(Qt::StrongFocus);
    m_pPath->installEventFilter(this);
    m_pList->viewport()->installEventFilter(this);
    m_pList->SetWidthSection(widthSection);
    m_pList->LoadColumnWidths();
}

CFileView::~CFileView()
{
    // The list is a child widget that QWidget's destructor deletes later, so it still exists here.
    m_pList->SaveColumnWidths();
}

int CFileView::MeasureComboHeight()
{
    // Asks a temporary combo box that is never shown, so the height follows the current style and
    // font; it needs a running QApplication.
    QComboBox combo;
    return combo.sizeHint().height();
}

void CFileView::AddHexPane(CHexContext& context)
{
    m_pHexPane = new CHexPane(context, m_nSide, m_pSplitter);
    // The list was created in the splitter first and so has index 0. It takes the extra height
    // when the view grows, while the hex pane keeps its own. The pane must be in the splitter
    // before AddPane, which sets the sizes of both.
    m_pSplitter->setStretchFactor(0, 1);
    context.AddPane(*m_pHexPane, *m_pSplitter);
}

void CFileView::SetPathText(const QString& path)
{
    // The pane is null until AddHexPane has been called.
    if (m_pHexPane)
        m_pHexPane->FileChanged();
    m_pPath->setText(path);
    // Shows the start of a path too long for the field, not its end.
    m_pPath->setCursorPosition(0);
}

void CFileView::SetPathTip(const QString& description)
{
    if (description.isEmpty())
        return;
    m_strTip = description;
    m_bTipActive = true;
}

QString CFileView::TipText() const
{
    // replace() changes the string in place, so it works on a copy and m_strTip keeps its "\r\n".
    QString text = m_strTip;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void CFileView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int h = m_nFieldHeight;
    m_pPath->setGeometry(4, h - 1, width() - 8, h);
    // In a view shorter than the bands the remaining height would be negative, so it stops at 0.
    m_pSplitter->setGeometry(0, 2 * h + 1, width(), std::max(0, height() - (2 * h + 1)));
}

void CFileView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    m_bandTitle.Begin(painter, client, palette());
    m_bandTitle.DrawBand(m_nTitleHeight, true);
    m_bandTitle.DrawCaption(m_strCaption, 10);
    m_bandInfo.Begin(painter, client.adjusted(0, m_nTitleHeight, 0, 0), palette());
    m_bandInfo.DrawBand(m_nInfoHeight, true);
}

bool CFileView::ShowTip(QEvent* event)
{
    if (m_bTipActive)
    {
        // Rich text built from the plain description, so nothing in it is read as markup.
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           Qt::convertFromPlainText(TipText(), Qt::WhiteSpaceNormal), m_pPath);
    }
    else
    {
        QToolTip::hideText();
        event->ignore();
    }
    // True in both cases, so the line edit does not handle the tooltip event itself.
    return true;
}

bool CFileView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pPath && event->type() == QEvent::ToolTip)
        return ShowTip(event);
    if (m_bTipActive && event->type() == QEvent::MouseButtonDblClick)
    {
        // A double-click reaches the control as a second press of the button, never as a double-click.
        const auto* doubleClick = static_cast<QMouseEvent*>(event);
        QMouseEvent press(QEvent::MouseButtonPress, doubleClick->position(), doubleClick->scenePosition(),
                          doubleClick->globalPosition(), doubleClick->button(), doubleClick->buttons(),
                          doubleClick->modifiers());
        // sendEvent delivers before it returns, so the event can live on the stack. The press
        // passes through this filter again, but its type no longer matches and it reaches the
        // control.
        QCoreApplication::sendEvent(watched, &press);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
