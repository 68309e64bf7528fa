/*
 * Runs the print commands over one QPrinter that the caller owns, so settings picked in a dialog
 * carry through to the printing itself. The dialog, direct and preview commands all end in
 * PrintDocument, unless the person cancels. It lays out a CPrintJob from the printer's current
 * settings, paints the chosen pages in sequence and checks the result. Failures are reported
 * through the state's host, worded for a file or for a printer.
 */
#include "views/CFirstFileView.h"

#include "document/CComparisonState.h"
#include "reports/SaveReport.h"
#include "views/CPrintJob.h"
#include "views/CPrintPreviewDlg.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

namespace
{
bool PrintsToFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat;
}

// Qt's PDF engine does not report a write that failed: a file that is not all there lacks the trailer
// that ends every PDF.
bool IsWholePdf(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() < 8)
        return false;
    // The trailer is sought in the last 64 bytes only: a file of 1000 bytes is read from 936, one
    // of 10 bytes from 0.
    const qint64 tail = std::min<qint64>(file.size(), 64);
    return file.seek(file.size() - tail) && file.read(tail).contains("%%EOF");
}

// Whether the printer names where its pages go: a printer, or a file.
bool HasDestination(const QPrinter& printer)
{
    return !(PrintsToFile(printer) ? printer.outputFileName() : printer.printerName()).isEmpty();
}
} // namespace

CFirstFileView::CFirstFileView(CComparisonState& state, QWidget* parent)
    : CFileView(state, kFirstSide, QStringLiteral("First File"), QStringLiteral("Columns_First"), parent),
      m_state(state)
{
}

void CFirstFileView::OnFilePrint(QPrinter& printer)
{
    // Every job starts on all pages, whatever range an earlier one chose.
    printer.setPrintRange(QPrinter::AllPages);
    QPrintDialog dialog(&printer, window());
    // The upper limit is kept at 1 or more, so the dialog gets a valid range even when the job has
    // no pages.
    dialog.setMinMax(1, std::max(CPrintJob(m_state, printer).PageCount(), 1));
    if (dialog.exec() == QDialog::Accepted)
        PrintDocument(printer);
}

void CFirstFileView::OnFilePrintDirect(QPrinter& printer)
{
    printer.setPrintRange(QPrinter::AllPages);
    if (HasDestination(printer))
        PrintDocument(printer);
    else
        OnFilePrint(printer);
}

void CFirstFileView::OnFilePrintPreview(QPrinter& printer)
{
    const CPrintJob job(m_state, printer);
    CPrintPreviewDlg preview(job, printer, window());
    preview.exec();
    if (preview.PrintRequested())
        OnFilePrint(printer);
}

bool CFirstFileView::PrintDocument(QPrinter& printer)
{
    const CPrintJob job(m_state, printer);
    const std::vector<int> pages = job.PageSequence(printer);
    // Nothing to print counts as success, and leaving before begin means no output file is
    // touched.
    if (pages.empty())
        return true;
    // A PDF written over a compared file would destroy it.
    if (PrintsToFile(printer) &&
        IsComparedFile(m_state, QFile::encodeName(printer.outputFileName()).toStdString()))
    {
        ShowPrintError(printer);
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer))
    {
        ShowPrintError(printer);
        return false;
    }
    for (std::size_t i = 0; i < pages.size(); ++i)
    {
        // begin already supplies the first page, so three pages need two calls of newPage.
        if (i > 0)
            printer.newPage();
        // The unit scaling is undone after each page; otherwise it could build up from one page to
        // the next.
        painter.save();
        CPrintJob::SetTenthsOfMillimetre(painter, printer.logicalDpiX(), printer.logicalDpiY());
        job.PrintPage(painter, pages[i]);
        painter.restore();
    }
    // The file can be checked only after end, which completes the PDF and writes its trailer.
    if (!painter.end() || (PrintsToFile(printer) && !IsWholePdf(printer.outputFileName())))
    {
        ShowPrintError(printer);
        return false;
    }
    return true;
}

void CFirstFileView::ShowPrintError(const QPrinter& printer)
{
    m_state.Host().MessageBox(PrintsToFile(printer)
                                  ? MakeMessage(EMessage::CannotWriteFile,
                                                QFile::encodeName(printer.outputFileName()).toStdString())
                                  : MakeMessage(EMessage::CannotPrint, printer.printerName().toStdString()));
}
