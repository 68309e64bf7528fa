// The print commands as the main window offers them: when they are enabled, the print dialog and
// printing without it, and the preview with its pages.

#include "FrameTestSupport.h"
#include "views/CPrintJob.h"
#include "views/CPrintPreviewDlg.h"

#include <QAction>
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <functional>
#include <memory>

namespace
{
// Runs act on the first modal dialog of type T that opens while poll runs.
template <typename T> void OnModal(std::function<void(T&)> act, QTimer& poll)
{
    // A modal dialog blocks the caller in its own event loop, so only a timer can reach it. Call
    // this before the command that opens the dialog, and keep poll alive until then: the handler
    // holds it by reference, while act is copied.
    QObject::connect(&poll, &QTimer::timeout,
                     [act, &poll]
                     {
                         // The cast gives null both when no dialog is open and when it is of
                         // another type; in either case the timer goes on polling.
                         if (T* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
                         {
                             // Stopped before act runs, because act may process events itself and
                             // a further tick would call it a second time on the same dialog.
                             poll.stop();
                             act(*dialog);
                         }
                     });
    poll.start(20);
}

// Counts pages with the external pdfinfo tool, independently of the print code under test. A tool
// that cannot start, takes over 30 seconds or prints no page line gives -1, which matches no
// expected count.
int PdfPages(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    if (!process.waitForFinished(30000))
        return -1;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}
} // namespace

// Commands run through the fixture and block while a dialog is open. Each dialog test therefore
// arms a timer first, lets its handler note values in locals and answer the dialog, and checks
// those locals once Choose has returned.
class TestFramePrinting : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CFrameFixture> m_pFixture;

    CMainFrame& Frame() { return m_pFixture->frame; }
    bool IsEnabled(int id) { return m_pFixture->IsEnabled(id); }
    void Choose(int id) { m_pFixture->Choose(id); }
    // Compares two files of count bytes that differ in every byte.
    void Compare(int count)
    {
        m_pFixture->Compare(QStringLiteral("one"), QByteArray(count, 'A'), QStringLiteral("two"),
                            QByteArray(count, 'B'));
    }
    // The frame's printer, writing a PDF file in the test's folder (empty name: no destination).
    QString PrintToPdf(const QString& name)
    {
        const QString path = name.isEmpty() ? QString() : m_pFixture->dir.filePath(name);
        Frame().Printer().setOutputFormat(QPrinter::PdfFormat);
        Frame().Printer().setOutputFileName(path);
        // A fixed paper size keeps the page counts from depending on the machine's default paper.
        Frame().Printer().setPageSize(QPageSize(QPageSize::A4));
        return path;
    }
    // The expected count comes from a job built on the frame's present state and printer, so call
    // it only after PrintToPdf has set the page size.
    int JobPages() { return CPrintJob(Frame().State(), Frame().Printer()).PageCount(); }

private slots:
    void init()
    {
        m_pFixture = std::make_unique<CFrameFixture>();
        QVERIFY(QTest::qWaitForWindowExposed(&m_pFixture->frame));
    }
    void cleanup() { m_pFixture.reset(); }

    void printCommandsNeedRowsInTheFirstList()
    {
        // The three commands are checked together before a comparison, with rows, and after a
        // reset has removed them.
        const int commands[] = {kCmdPrint, kCmdPrintDirect, kCmdPrintPreview};
        for (const int id : commands)
            QVERIFY(!IsEnabled(id));
        Compare(3);
        for (const int id : commands)
            QVERIFY(IsEnabled(id));
        Choose(kCmdReset);
        for (const int id : commands)
            QVERIFY(!IsEnabled(id));
    }

    void printDialogPrintsTheWholeStore()
    {
        Compare(100);
        const QString pdf = PrintToPdf(QStringLiteral("dialog.pdf"));
        int maxPage = 0;
        QTimer poll;
        OnModal<QPrintDialog>(
            [&](QPrintDialog& dialog)
            {
                // Read before accept, while the dialog still exists. It shows that the page range
                // offered to the person matches the job.
                maxPage = dialog.maxPage();
                dialog.accept();
            },
            poll);
        Choose(kCmdPrint);
        QCOMPARE(maxPage, JobPages());
        QCOMPARE(PdfPages(pdf), JobPages());
        // A fixed number beside the computed ones: the two checks above would also hold if the job
        // miscounted the same way everywhere.
        QCOMPARE(JobPages(), 2);
        QCOMPARE(m_pFixture->boxes.boxes.size(), std::size_t(1)); // the comparison's summary only
    }

    void printingWithoutTheDialog_data()
    {
        QTest::addColumn<bool>("destination");
        QTest::newRow("goes straight to the printer") << true;
        QTest::newRow("asks for a printer when there is none") << false;
    }
    void printingWithoutTheDialog()
    {
        QFETCH(bool, destination);
        Compare(10);
        const QString pdf = PrintToPdf(destination ? QStringLiteral("direct.pdf") : QString());
        bool bDialog = false;
        QTimer poll;
        // Armed in both rows. With a destination no dialog should come, so the handler never runs
        // and bDialog stays false; without one, rejecting ends the command with nothing printed.
        OnModal<QPrintDialog>(
            [&](QPrintDialog& dialog)
            {
                bDialog = true;
                dialog.reject();
            },
            poll);
        Choose(kCmdPrintDirect);
        QCOMPARE(bDialog, !destination);
        // Without a destination the path is empty and there is no file to count.
        if (destination)
            QCOMPARE(PdfPages(pdf), 1);
    }

    void previewShowsTheJobsPagesAndPrintsFromThere()
    {
        Compare(200);
        const QString pdf = PrintToPdf(QStringLiteral("preview.pdf"));
        int pageCount = 0;
        QImage firstPage, lastPage;
        int pageAfterEnd = 0;
        QTimer poll;
        OnModal<CPrintPreviewDlg>(
            [&](CPrintPreviewDlg& preview)
            {
                QVERIFY(QTest::qWaitForWindowExposed(&preview));
                pageCount = preview.PageCount();
                // Grabbed before the End key is sent, since the same widget shows the last page
                // afterwards.
                firstPage = preview.Pages().grab().toImage();
                QTest::keyClick(&preview, Qt::Key_End);
                pageAfterEnd = preview.CurrentPage();
                lastPage = preview.Pages().grab().toImage();
                // Print closes the preview and opens the print dialog.
                QTimer* next = new QTimer(&Frame());
                // The print dialog needs a second timer, armed before the trigger. It belongs to
                // the frame and not to this handler, because the dialog may open only after the
                // handler has returned.
                OnModal<QPrintDialog>([](QPrintDialog& dialog) { dialog.accept(); }, *next);
                preview.PrintAction()->trigger();
            },
            poll);
        Choose(kCmdPrintPreview);
        QCOMPARE(pageCount, JobPages());
        QCOMPARE(pageCount, 4); // 54 lines on A4 less the printer's margins
        QCOMPARE(pageAfterEnd, pageCount);
        // Each sheet shows its own page.
        QVERIFY(!firstPage.isNull());
        // Equal sizes make sure that the images differ in what is drawn on them and not merely in
        // their dimensions.
        QCOMPARE(firstPage.size(), lastPage.size());
        QVERIFY(firstPage != lastPage);
        QCOMPARE(PdfPages(pdf), pageCount);
    }
};

QTEST_MAIN(TestFramePrinting)
#include "TestFramePrinting.moc"
