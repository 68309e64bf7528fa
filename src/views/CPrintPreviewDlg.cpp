/*
 * Shows the pages of a print job as sheets that fit the window or are enlarged. The page, the zoom
 * and the one or two page setting are the dialog's whole view state: each command changes one of
 * them and then calls Refresh, which works out the scale, hands it to the sheets widget and brings
 * the page field and the buttons into line. The widget keeps just the page numbers and the scale,
 * and has the job draw those pages whenever it paints. Printing is left to the caller, who reads a
 * flag after the dialog closes.
 */
#include "views/CPrintPreviewDlg.h"

#include "document/GroupThousands.h"
#include "views/CPrintJob.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <functional>

namespace
{
constexpr int kGap = 16;                           // pixels around and between the sheets
constexpr double kZoomFactors[] = {1.0, 2.0, 4.0}; // of the scale that shows the whole page

// The sheets of the pages shown, drawn when painted: each page is laid out from the store only then.
class CPreviewPages : public QWidget
{
public:
    CPreviewPages(const CPrintJob& job, const QRectF& paper, const QRectF& printable)
        : m_job(job), m_rectPaper(paper), m_rectPrintable(printable)
    {
        // Qt does not clear the widget before a paint, so paintEvent must go on filling the whole
        // rectangle.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    std::function<void(int)> onWheel; // called with +1 (next page) or -1 (previous page)

    void Show(int first, int count, double scale)
    {
        m_nFirst = first;
        m_nCount = count;
        m_dScale = scale;
        // Rounded down so that the sheets do not outgrow the room Scale fitted them to. Two A4
        // sheets (2100 by 2970 units) at scale 0.25 are 525 by 742 pixels each, which makes the
        // widget 2 * 525 + 3 * 16 = 1098 wide and 742 + 32 = 774 high.
        const int sheetWidth = static_cast<int>(m_rectPaper.width() * scale);
        const int sheetHeight = static_cast<int>(m_rectPaper.height() * scale);
        resize(count * sheetWidth + (count + 1) * kGap, sheetHeight + 2 * kGap);
        // A page turn often leaves the size as it was, and then resize alone would cause no
        // repaint.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double sheetWidth = m_rectPaper.width() * m_dScale;
        const double sheetHeight = m_rectPaper.height() * m_dScale;
        for (int i = 0; i < m_nCount; ++i)
        {
            const QRectF sheet(kGap + i * (sheetWidth + kGap), kGap, sheetWidth, sheetHeight);
            painter.fillRect(sheet.translated(3, 3), Qt::black);
            painter.fillRect(sheet, Qt::white);
            painter.save();
            // Keeps a page's drawing on its own sheet; the save and restore around it stop the
            // transformations from adding up from sheet to sheet.
            painter.setClipRect(sheet);
            painter.translate(sheet.topLeft());
            painter.scale(m_dScale, m_dScale);
            // Comes after the scaling because the margin is in 0.1 mm: a printable area that
            // starts 50 units in lies 12.5 pixels in at scale 0.25. PrintPage expects its origin
            // at that corner.
            painter.translate(m_rectPrintable.topLeft() - m_rectPaper.topLeft());
            m_job.PrintPage(painter, m_nFirst + i);
            painter.restore();
        }
    }

    void wheelEvent(QWheelEvent* event) override
    {
        // An ignored event goes on to the parent widget, so a purely sideways wheel movement can
        // still reach the scroll area.
        if (!onWheel || event->angleDelta().y() == 0)
        {
            event->ignore();
            return;
        }
        onWheel(event->angleDelta().y() < 0 ? 1 : -1);
        event->accept();
    }

private:
    const CPrintJob& m_job;
    QRectF m_rectPaper;
    QRectF m_rectPrintable;
    int m_nFirst = 1;
    int m_nCount = 1;
    double m_dScale = 1.0;
};

// Gives the unit PrintPage draws in: 210 mm become 2100.
QRectF TenthsOfMillimetre(const QRectF& millimetres)
{
    return QRectF(millimetres.topLeft() * 10, millimetres.size() * 10);
}
} // namespace

CPrintPreviewDlg::CPrintPreviewDlg(const CPrintJob& job, const QPrinter& printer, QWidget* parent)
    : QDialog(parent), m_job(job),
      m_rectPaper(TenthsOfMillimetre(printer.pageLayout().fullRect(QPageLayout::Millimeter))),
      m_rectPrintable(TenthsOfMillimetre(printer.pageLayout().paintRect(QPageLayout::Millimeter))),
      m_pScroll(new QScrollArea), m_pPageField(new QSpinBox), m_pPageCount(new QLabel)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    SetUpPages();
    QToolBar* toolBar = MakeToolBar();
    AddPageKeys();
    SetUpPageField();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_pScroll, 1);
    if (parent)
        resize(parent->window()->size());
    // Must come last: it uses the sheets widget, the actions and the page field, which the calls
    // above set up.
    Refresh();
}

void CPrintPreviewDlg::SetUpPages()
{
    auto* pages = new CPreviewPages(m_job, m_rectPaper, m_rectPrintable);
    pages->onWheel = [this](int delta)
    {
        if (m_nZoom == 0)
            TurnPages(delta);
    };
    m_pPages = pages;
    // The scroll area takes ownership of the sheets widget.
    m_pScroll->setWidget(m_pPages);
    m_pScroll->setAlignment(Qt::AlignCenter);
    m_pScroll->setBackgroundRole(QPalette::Dark);
    m_pScroll->installEventFilter(this);
}

QToolBar* CPrintPreviewDlg::MakeToolBar()
{
    auto* toolBar = new QToolBar;
    m_pPrint = toolBar->addAction(QStringLiteral("&Print..."), this, &CPrintPreviewDlg::OnPrint);
    toolBar->addSeparator();
    m_pNext = toolBar->addAction(QStringLiteral("&Next Page"), this, [this] { TurnPages(1); });
    m_pNext->setShortcut(QKeySequence(Qt::Key_PageDown));
    m_pPrev = toolBar->addAction(QStringLiteral("Pre&v Page"), this, [this] { TurnPages(-1); });
    m_pPrev->setShortcut(QKeySequence(Qt::Key_PageUp));
    toolBar->addWidget(m_pPageField);
    toolBar->addWidget(m_pPageCount);
    m_pTwoPage = toolBar->addAction(QStringLiteral("&Two Page"), this, &CPrintPreviewDlg::OnTwoPage);
    toolBar->addSeparator();
    m_pZoomIn = toolBar->addAction(QStringLiteral("Zoom &In"), this, [this] { SetZoom(m_nZoom + 1); });
    m_pZoomOut = toolBar->addAction(QStringLiteral("Zoom &Out"), this, [this] { SetZoom(m_nZoom - 1); });
    toolBar->addSeparator();
    toolBar->addAction(QStringLiteral("&Close"), this, &QDialog::reject);
    return toolBar;
}

// Home and End go to the first and the last page.
void CPrintPreviewDlg::AddPageKeys()
{
    auto* home = new QAction(this);
    home->setShortcut(QKeySequence(Qt::Key_Home));
    connect(home, &QAction::triggered, this, [this] { SetCurrentPage(1); });
    auto* end = new QAction(this);
    end->setShortcut(QKeySequence(Qt::Key_End));
    connect(end, &QAction::triggered, this, [this] { SetCurrentPage(PageCount()); });
    // A shortcut works only once its action belongs to a widget.
    addActions({home, end});
}

void CPrintPreviewDlg::SetUpPageField()
{
    // Set before valueChanged is connected, as it moves the field from its initial 0 to 1. A job
    // without pages still gets the valid range 1 to 1.
    m_pPageField->setRange(1, std::max(PageCount(), 1));
    // Typing 12 goes to page 12 when the entry is finished, without showing page 1 on the way.
    m_pPageField->setKeyboardTracking(false);
    m_pPageCount->setText(QStringLiteral(" of %1 ").arg(
        QString::fromStdString(GroupThousands(static_cast<std::uint64_t>(PageCount())))));
    connect(m_pPageField, &QSpinBox::valueChanged, this, &CPrintPreviewDlg::SetCurrentPage);
    // The page keys turn pages: they belong to the sheets, and the field hands the focus back.
    m_pPageField->setFocusPolicy(Qt::ClickFocus);
    connect(m_pPageField, &QSpinBox::editingFinished, m_pScroll, [this] { m_pScroll->setFocus(); });
    m_pScroll->setFocus();
}

int CPrintPreviewDlg::PageCount() const
{
    return m_job.PageCount();
}

void CPrintPreviewDlg::SetCurrentPage(int nPage)
{
    // The upper bound is at least 1 because std::clamp needs ordered bounds; with no pages the
    // current page stays 1.
    m_nPage = std::clamp(nPage, 1, std::max(PageCount(), 1));
    Refresh();
}

void CPrintPreviewDlg::TurnPages(int nDelta)
{
    // May overshoot either end: two pages back from page 2 gives 0, which SetCurrentPage raises to
    // 1.
    SetCurrentPage(m_nPage + nDelta * (m_bTwoPages ? 2 : 1));
}

void CPrintPreviewDlg::OnPrint()
{
    m_bPrintRequested = true;
    accept();
}

void CPrintPreviewDlg::OnTwoPage()
{
    m_bTwoPages = !m_bTwoPages;
    Refresh();
}

void CPrintPreviewDlg::SetZoom(int nZoom)
{
    // Scale uses the level as an unchecked index into kZoomFactors, so it must stay between 0 and
    // 2.
    m_nZoom = std::clamp(nZoom, 0, static_cast<int>(std::size(kZoomFactors)) - 1);
    Refresh();
}

double CPrintPreviewDlg::Scale() const
{
    const int sheets = m_bTwoPages ? 2 : 1;
    // The viewport's size as if no scroll bars showed, so bars that come and go with the zoom do
    // not change the fit.
    const QSize room = m_pScroll->maximumViewportSize();
    const double fitWidth = (room.width() - (sheets + 1) * kGap) / (sheets * m_rectPaper.width());
    const double fitHeight = (room.height() - 2 * kGap) / m_rectPaper.height();
    // The tighter direction decides. One A4 sheet in a room of 1000 by 800 pixels allows 968 /
    // 2100 = 0.46 across but 768 / 2970 = 0.26 down, so 0.26 is used, doubled at zoom level 1. The
    // floor of 0.01 keeps the scale positive when the room is smaller than the gaps.
    return std::max(std::min(fitWidth, fitHeight), 0.01) * kZoomFactors[m_nZoom];
}

void CPrintPreviewDlg::Refresh()
{
    const int count = PageCount();
    // The last page stands alone in two-page mode too, at the same size, since Scale still leaves
    // room for two sheets.
    const int shown = m_bTwoPages && m_nPage < count ? 2 : 1;
    static_cast<CPreviewPages*>(m_pPages)->Show(m_nPage, shown, Scale());
    {
        // Without the blocker, setting the value would call SetCurrentPage and so Refresh again
        // from within itself.
        const QSignalBlocker blocker(m_pPageField);
        m_pPageField->setValue(m_nPage);
    }
    m_pPrev->setEnabled(m_nPage > 1);
    // Compares the last page shown: pages 8 and 9 of 9 give 8 + 2 - 1 = 9, so there is no next
    // page.
    m_pNext->setEnabled(m_nPage + shown - 1 < count);
    m_pTwoPage->setText(m_bTwoPages ? QStringLiteral("&One Page") : QStringLiteral("&Two Page"));
    m_pTwoPage->setEnabled(count > 1);
    m_pZoomIn->setEnabled(m_nZoom + 1 < static_cast<int>(std::size(kZoomFactors)));
    m_pZoomOut->setEnabled(m_nZoom > 0);
}

bool CPrintPreviewDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A new window size changes the fit. Refresh resizes the sheets and not the scroll area, so it
    // does not set off this filter again.
    if (watched == m_pScroll && event->type() == QEvent::Resize)
        Refresh();
    return QDialog::eventFilter(watched, event);
}
