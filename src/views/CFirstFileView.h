#pragma once

#include "views/CFileView.h"

class QPrinter;

// The left pane: the first file's path and its side of the discrepancies. It prints: the whole store as
// a fixed-pitch table, one discrepancy a line, under a header naming both files and over a footer with
// the date, the time and "Page %d of %d". Printing is no long operation: it neither sets the busy state
// nor drains events (the commands that start it are refused while one runs).
class CFirstFileView : public CFileView
{
    Q_OBJECT

public:
    explicit CFirstFileView(CComparisonState& state, QWidget* parent = nullptr);

    // The print dialog over printer (its printers and printing to a PDF file), then the pages it chose.
    void OnFilePrint(QPrinter& printer);
    // Straight to printer, the default printer unless Print Setup chose another; a printer that has no
    // destination (no printer installed) gets the print dialog instead.
    void OnFilePrintDirect(QPrinter& printer);
    // The preview of the pages on printer's paper; its Print button closes it and goes on as OnFilePrint.
    void OnFilePrintPreview(QPrinter& printer);

    // Prints the pages that printer's settings choose (range, order, copies). When the job cannot start
    // (a file that cannot be written, one of the compared files, a printer that refuses), tells the
    // person and returns false.
    bool PrintDocument(QPrinter& printer);

private:
    void ShowPrintError(const QPrinter& printer);

    CComparisonState& m_state;
};
