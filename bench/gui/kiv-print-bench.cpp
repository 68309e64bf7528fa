// Times printing, offscreen: how long the print preview of a store of 1,000,000 records takes to show
// its first page (beside a store of 100 records: the page count is computed, no page is laid out ahead),
// and how many pages a second 1,000 pages of records go to a PDF file.
//
//   QT_QPA_PLATFORM=offscreen kiv-print-bench [RUNS]
//
// Settings and the PDF file go to a temporary folder that is removed at the end.
#include "Median.h"
#include "document/CComparisonState.h"
#include "document/CWindowlessHost.h"
#include "views/CFirstFileView.h"
#include "views/CPrintJob.h"
#include "views/CPrintPreviewDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
class CNullHost : public CWindowlessHost
{
public:
    EAnswer MessageBox(const CMessage& message) override
    {
        std::fprintf(stderr, "kiv-print-bench: %s\n", message.strText.c_str());
        return EAnswer::No;
    }
    bool DrainMessages() override { return false; }
    void PostEscape() override {}
};

void Fill(CComparisonState& state, std::size_t count)
{
    std::vector<CDiscrepancy> records(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        CDiscrepancy& record = records[i];
        record.m_nFirstAddress = record.m_nSecondAddress = 0x1000 + 7 * i;
        record.m_nFirstByte = static_cast<std::uint8_t>(i * 13);
        record.m_nSecondByte = static_cast<std::uint8_t>(i * 29 + 1);
    }
    state.m_arrDiscrepancies.Reset();
    state.m_arrDiscrepancies.Append(records, 0, {});
}

// Milliseconds from the preview command to the end of the first paint of its pages.
double PreviewMilliseconds(CFirstFileView& view, QPrinter& printer)
{
    QElapsedTimer clock;
    double elapsed = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout,
                     [&]
                     {
                         auto* preview = qobject_cast<CPrintPreviewDlg*>(QApplication::activeModalWidget());
                         if (!preview || !preview->Pages().isVisible())
                             return;
                         // The pages have been painted once the events that showed them are handled.
                         poll.stop();
                         preview->Pages().repaint();
                         elapsed = clock.nsecsElapsed() / 1e6;
                         preview->reject();
                     });
    poll.start(0);
    clock.start();
    view.OnFilePrintPreview(printer);
    return elapsed;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 5;
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Quillon"));
    QCoreApplication::setApplicationName(QStringLiteral("Kiv"));

    CNullHost host;
    CComparisonState state(host);
    state.Slot(kFirstSide).m_strPath = "/data/first.bin";
    state.Slot(kSecondSide).m_strPath = "/data/second.bin";
    state.m_nRadix = 16;
    CFirstFileView view(state);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));

    for (const std::size_t records : {std::size_t(100), std::size_t(1000000)})
    {
        Fill(state, records);
        std::vector<double> times;
        for (int run = 0; run < runs; ++run)
            times.push_back(PreviewMilliseconds(view, printer));
        std::printf("preview of %7zu records (%5d pages): first page shown in %6.1f ms (median of %d)\n",
                    records, CPrintJob(state, printer).PageCount(), Median(times), runs);
    }

    printer.setOutputFileName(dir.filePath(QStringLiteral("bench.pdf")));
    const int pages = 1000;
    Fill(state, static_cast<std::size_t>(pages) * CPrintJob(state, printer).Layout().LinesPerPage());
    std::vector<double> rates;
    for (int run = 0; run < runs; ++run)
    {
        QElapsedTimer clock;
        clock.start();
        if (!view.PrintDocument(printer))
            return 2;
        rates.push_back(pages / (clock.nsecsElapsed() / 1e9));
    }
    std::printf("%d pages to PDF: %.0f pages per second (median of %d; target >= 200)\n", pages,
                Median(rates), runs);
    return 0;
}
