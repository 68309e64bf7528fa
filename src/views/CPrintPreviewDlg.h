#pragma once

#include <QDialog>
#include <QRectF>

class CPrintJob;
class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QWidget;

// The print preview: the job's pages on their paper as the printer would print them, one page or two
// side by side, each drawn only while it is shown, so a job of any length opens at once. The toolbar
// prints (the dialog closes, and the caller prints), turns the pages, switches between one and two
// pages, zooms in two steps from the whole page and closes; the page field jumps to a page. Page Down,
// Page Up, Home and End turn the pages too, and so does the mouse wheel while the whole page shows.
class CPrintPreviewDlg : public QDialog
{
    Q_OBJECT

public:
    // The job and the printer must outlive the dialog.
    CPrintPreviewDlg(const CPrintJob& job, const QPrinter& printer, QWidget* parent = nullptr);

    int PageCount() const;
    // The first page shown, 1-based; SetCurrentPage keeps it within the job.
    int CurrentPage() const { return m_nPage; }
    void SetCurrentPage(int nPage);
    bool IsTwoPages() const { return m_bTwoPages; }
    // 0 shows the whole page; 1 and 2 enlarge it.
    int ZoomLevel() const { return m_nZoom; }
    // True when the dialog was closed by its Print button.
    bool PrintRequested() const { return m_bPrintRequested; }

    QAction* PrintAction() const { return m_pPrint; }
    QAction* NextAction() const { return m_pNext; }
    QAction* PrevAction() const { return m_pPrev; }
    QAction* TwoPageAction() const { return m_pTwoPage; }
    QAction* ZoomInAction() const { return m_pZoomIn; }
    QAction* ZoomOutAction() const { return m_pZoomOut; }
    // The widget the pages are drawn on.
    QWidget& Pages() const { return *m_pPages; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpPages();
    QToolBar* MakeToolBar();
    void AddPageKeys();
    void SetUpPageField();
    void OnPrint();
    void OnTwoPage();
    void SetZoom(int nZoom);
    void TurnPages(int nDelta);
    void Refresh();
    double Scale() const;

    const CPrintJob& m_job;
    QRectF m_rectPaper;     // the sheet, in 0.1 mm
    QRectF m_rectPrintable; // the printable area on it, in 0.1 mm
    int m_nPage = 1;
    bool m_bTwoPages = false;
    int m_nZoom = 0;
    bool m_bPrintRequested = false;
    QScrollArea* m_pScroll;
    QWidget* m_pPages;
    QSpinBox* m_pPageField;
    QLabel* m_pPageCount;
    QAction* m_pPrint;
    QAction* m_pNext;
    QAction* m_pPrev;
    QAction* m_pTwoPage;
    QAction* m_pZoomIn;
    QAction* m_pZoomOut;
};
