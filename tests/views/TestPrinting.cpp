// Printing the store to PDF files, read back with pdftotext: which records each page holds, the header
// and the footer, the cells as the display settings show them at the time of printing, and the range,
// order and copies a print dialog may ask for.

#include "StoreFixture.h"
#include "views/CFirstFileView.h"
#include "views/CPrintJob.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// One character cell of the print font, 2.1 mm, in points: pdftotext then puts every character of the
// fixed-pitch table in its own column.
const QString kCellPoints = QString::number(2.1 / 25.4 * 72, 'f', 4);

// Standard sheets with 10 mm margins all round. A4 is 297 mm high, so 277 mm stay printable: (2770
// - 600) / 40 gives 54 lines. Letter, 279.4 mm high, gives 49.
QPageLayout Paper(QPageSize::PageSizeId id)
{
    return QPageLayout(QPageSize(id), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

// A printable area 190 mm wide and 301 mm high: (3010 - 600) / 40 gives 60 lines of the 4 mm the print
// font takes.
QPageLayout SixtyLinePaper()
{
    // ExactMatch keeps the odd size as it stands; the default fuzzy match may swap in a standard
    // size within its tolerance. The zero margins make the whole sheet printable, and the quotient
    // is 60.25, so the line count does not hang on the rounding of a millimetre to device pixels.
    return QPageLayout(QPageSize(QSizeF(190, 301), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The addresses of the first file that the discrepancy lines of a page show, top down.
QStringList Addresses(const QString& page)
{
    // MultilineOption lets ^ match after each line break, not just at the top of the page. Since
    // the match is tied to the start of a line, a second address further right on the same line is
    // not collected.
    static const QRegularExpression line(QStringLiteral("^\\s*([0-9A-F]{16}):"),
                                         QRegularExpression::MultilineOption);
    QStringList addresses;
    for (auto it = line.globalMatch(page); it.hasNext();)
        addresses.append(it.next().captured(1));
    return addresses;
}

// Sixteen hexadecimal digits, zero-filled, as the printed lines have them: 0x1F becomes
// 000000000000001F. The number conversion gives small letters, hence toUpper(), which the pattern
// in Addresses() also relies on.
QString Address(std::uint64_t address)
{
    return QStringLiteral("%1").arg(address, 16, 16, QLatin1Char('0')).toUpper();
}

// The line of a page that contains text, or an empty string.
QString LineWith(const QString& page, const QString& text)
{
    // The first match wins, and the line comes back with its leading spaces, so that positions in
    // two lines of the same page can be compared. Callers that want the text alone trim it.
    for (const QString& line : page.split(QLatin1Char('\n')))
        if (line.contains(text))
            return line;
    return QString();
}
} // namespace

// A test fills the store in m_fixture, prints it through m_pView to a PDF in m_dir and compares
// the text that Pages() gets back. The fixture is shared by all tests, so whatever a test changes
// in it must be put back by init() or by the test itself.
class TestPrinting : public QObject
{
    Q_OBJECT

private:
    // Takes the PDF files and the redirected settings; the folder is deleted with the test object.
    QTemporaryDir m_dir;
    CStoreFixture m_fixture;
    // Built on m_fixture.state and declared after it, so that it is destroyed first. Tests go on
    // changing the state after the view exists and expect the print to follow.
    std::unique_ptr<CFirstFileView> m_pView;

    // The reference stays good until the next call, which replaces the printer. Print() makes such
    // a call too.
    QPrinter& NewPrinter(const QPageLayout& paper, const QString& name = QStringLiteral("out.pdf"))
    {
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Set explicitly, since Qt picks PDF by itself only for a name ending in .pdf. The tests
        // of refused files later put in names such as first.bin and /dev/full, and the format has
        // to hold for those.
        m_pPrinter->setOutputFormat(QPrinter::PdfFormat);
        m_pPrinter->setOutputFileName(m_dir.filePath(name));
        m_pPrinter->setPageLayout(paper);
        return *m_pPrinter;
    }
    // Prints the store on paper and returns the text of each page.
    QStringList Print(const QPageLayout& paper = Paper(QPageSize::A4))
    {
        QPrinter& printer = NewPrinter(paper);
        // A refused print gives an empty list, the same answer as a failed read in Pages(), so a
        // page count compared afterwards fails in both cases.
        if (!m_pView->PrintDocument(printer))
            return {};
        return Pages(printer.outputFileName());
    }
    static QStringList Pages(const QString& pdf)
    {
        QProcess process;
        // -layout keeps the text where it stands on the page, -fixed sets the width of a
        // character, which makes string positions equal to table columns, and the final dash sends
        // the text to standard output instead of a file.
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-fixed"),
                                                    kCellPoints, pdf, QStringLiteral("-")});
        // waitForFinished() is also false when the program could not be started, so one test
        // covers a missing tool, a run of over a minute and an error exit.
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return {};
        QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
        // pdftotext ends every page with a form feed, so two pages split into three parts, the
        // last one empty. Just that one part is dropped: a blank page printed by mistake at the
        // end would still be counted.
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
    // Keeps the printer of the last NewPrinter() call alive for the caller that holds the
    // reference.
    std::unique_ptr<QPrinter> m_pPrinter;

private slots:
    // Runs once before all tests; if a check in it fails, Qt Test runs none of them.
    void initTestCase()
    {
        // Registers the compiled-in resources by hand, which Qt requires when they are linked in
        // from a static library.
        Q_INIT_RESOURCE(kiv);
        QVERIFY(m_dir.isValid());
        // Sends the user's settings to the temporary folder, so that values saved on the machine
        // do not influence the results and the tests leave nothing behind. It has to come before
        // the first QSettings object, as existing ones keep their path.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils) is needed: scripts/install-deps.sh installs it");
    }
    // Runs before each test and each data row, and sets back the radix, the decoding, the layout
    // and the paths that tests change. The messages of the host are not among them, so a test that
    // causes one clears it itself.
    void init()
    {
        m_fixture.state.m_arrDiscrepancies.Reset();
        m_fixture.state.m_nRadix = 10;
        m_fixture.state.m_bOemDecode = false;
        m_fixture.state.m_settings.m_bAdditional = false;
        m_fixture.state.Slot(kFirstSide).m_strPath = "/data/first.bin";
        m_fixture.state.Slot(kSecondSide).m_strPath = "/data/second.bin";
        m_pView = std::make_unique<CFirstFileView>(m_fixture.state);
    }
    // Runs after a failed check as well, so no view is left over from one row to the next.
    void cleanup() { m_pView.reset(); }

    void eachPageHoldsItsOwnRecords_data()
    {
        QTest::addColumn<QPageLayout>("paper");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("pages");
        QTest::newRow("60 lines, 100 records") << SixtyLinePaper() << 100 << 2;
        // The boundary case: 120 / 60 is exactly 2, where a count of "whole pages plus one" would
        // give 3. One record more needs the third page, which then holds that record alone.
        QTest::newRow("60 lines, 120 records: not 3 pages") << SixtyLinePaper() << 120 << 2;
        QTest::newRow("60 lines, 121 records") << SixtyLinePaper() << 121 << 3;
        QTest::newRow("one record") << SixtyLinePaper() << 1 << 1;
        // 54 lines on the first page and the other 46 on the second.
        QTest::newRow("A4") << Paper(QPageSize::A4) << 100 << 2;
        // 49 and 49 lines, and 2 on the third page.
        QTest::newRow("Letter: 49 lines") << Paper(QPageSize::Letter) << 100 << 3;
    }
    void eachPageHoldsItsOwnRecords()
    {
        QFETCH(QPageLayout, paper);
        QFETCH(int, records);
        QFETCH(int, pages);
        m_fixture.Fill(records);
        const CPrintJob job(m_fixture.state, NewPrinter(paper));
        // Pins the line count the first four rows are computed from. The other papers are checked
        // through their page count.
        if (paper == SixtyLinePaper())
            QCOMPARE(job.Layout().LinesPerPage(), 60);
        // The job's own count is compared first, then the number of pages really in the file, so
        // the two cannot drift apart unnoticed.
        QCOMPARE(job.PageCount(), pages);

        const QStringList printed = Print(paper);
        QCOMPARE(printed.size(), pages);
        const int lines = job.Layout().LinesPerPage();
        for (int page = 0; page < pages; ++page)
        {
            QStringList expected;
            // The last page may be short. With 121 records and 60 lines, page index 2 runs from
            // 120 to min(180, 121), which is one record, at 0x10 + 3 * 120 = 0x178.
            for (int i = page * lines; i < std::min((page + 1) * lines, records); ++i)
                expected.append(Address(0x10 + 3 * i));
            // Comparing whole lists in order catches a record lost, doubled or moved across a page
            // break.
            QCOMPARE(Addresses(printed[page]), expected);
            const QString footer = QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages);
            QVERIFY2(printed[page].contains(footer), qPrintable(footer));
        }
    }

    // The expected texts are compared with their inner spaces, so they fix the column positions as
    // well as the words. The second layout adds an address for the second file and moves the cells
    // behind it.
    void headingsFollowTheLayoutOfTheLastComparison_data()
    {
        QTest::addColumn<bool>("additional");
        QTest::addColumn<QString>("headings");
        QTest::addColumn<QString>("line");
        QTest::newRow("without additional options")
            << false << QStringLiteral("Address             Code #1   Char. #1  Code #2   Char. #2")
            << QStringLiteral("0000000000000013:   065       A         066       B");
        QTest::newRow("with them")
            << true
            << QStringLiteral("Address #1          Code #1   Char. #1  Address #2          "
                              "Code #2   Char. #2")
            << QStringLiteral("0000000000000013:   065       A         0000000000000023:   066       B");
    }
    void headingsFollowTheLayoutOfTheLastComparison()
    {
        QFETCH(bool, additional);
        QFETCH(QString, headings);
        QFETCH(QString, line);
        // The addresses start at 0x10 and 0x20 and rise by 3, so the second record stands at 0x13
        // and 0x23, the values in the expected lines.
        m_fixture.Fill(2, 0x10, 0x20);
        m_fixture.Change(1, [](CDiscrepancy& record) { record.m_nSecondByte = 'B'; });
        m_fixture.state.m_settings.m_bAdditional = additional;
        const QStringList pages = Print();
        QCOMPARE(pages.size(), 1);
        // Trimming removes the left margin alone; the spacing between the columns still counts.
        QCOMPARE(LineWith(pages[0], QStringLiteral("Code #1")).trimmed(), headings);
        QCOMPARE(LineWith(pages[0], QStringLiteral("0000000000000013:")).trimmed(), line);
    }

    void cellsShowTheDisplaySettingsAtTheTimeOfPrinting()
    {
        m_fixture.Fill(1);
        // Byte 0x80 is chosen because the two character sets differ there: the euro sign in
        // Windows-1252, a capital C with cedilla in the OEM set.
        m_fixture.Change(0, [](CDiscrepancy& record) { record.m_nSecondByte = 0x80; });
        m_fixture.state.m_nRadix = 16;
        QCOMPARE(LineWith(Print()[0], QStringLiteral("0000000000000010:")).trimmed(),
                 QStringLiteral("0000000000000010:   41        A         80        \u20AC"));
        // The store is not filled again between the prints. The same bytes 0x41 and 0x80 now have
        // to come out as 01000001 and 10000000, which shows that the cells are formed while
        // printing.
        m_fixture.state.m_nRadix = 2;
        m_fixture.state.m_bOemDecode = true;
        QCOMPARE(LineWith(Print()[0], QStringLiteral("0000000000000010:")).trimmed(),
                 QStringLiteral("0000000000000010:   01000001  A         10000000  \u00C7"));
    }

    // A byte that would print as nothing or a box prints as in the lists, in its own cell: its picture, or
    // a middle dot where the print font has no pictures.
    void controlCharactersPrintAsInTheLists_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("shown");
        // The second column names the preferred form. Which one appears depends on the fonts of
        // the machine, so the test takes the middle dot for every row.
        QTest::newRow("zero") << 0 << "\u2400";
        QTest::newRow("tab") << 9 << "\u2409";
        QTest::newRow("line feed") << 10 << "\u240A";
        QTest::newRow("carriage return") << 13 << "\u240D";
        QTest::newRow("space") << 0x20 << "\u2420";
        QTest::newRow("delete") << 0x7F << "\u2421";
        QTest::newRow("soft hyphen") << 0xAD << "-";
        QTest::newRow("an unassigned byte") << 0x81 << "\u00B7";
    }
    void controlCharactersPrintAsInTheLists()
    {
        QFETCH(int, byte);
        QFETCH(QString, shown);
        m_fixture.Fill(1, 0x10, 0x20);
        m_fixture.Change(0, [byte](CDiscrepancy& record)
                         { record.m_nFirstByte = static_cast<std::uint8_t>(byte); });
        // Puts a second address after the character cell. If the byte took no space or too much,
        // that address would shift against its heading.
        m_fixture.state.m_settings.m_bAdditional = true;
        const QStringList pages = Print();
        QCOMPARE(pages.size(), 1);
        const QString headings = LineWith(pages[0], QStringLiteral("Address #2"));
        const QString line = LineWith(pages[0], QStringLiteral("0000000000000010:"));
        // Cuts out the single character below the heading. This works because LineWith() leaves
        // both lines untrimmed, with the same left margin.
        const QString cell = line.mid(headings.indexOf(QStringLiteral("Char. #1")), 1);
        QVERIFY2(cell == shown || cell == QStringLiteral("\u00B7"), qPrintable(cell));
        QCOMPARE(line.indexOf(QStringLiteral("0000000000000020:")),
                 headings.indexOf(QStringLiteral("Address #2")));
        // The second file's zero byte, in the last cell.
        const QString last = line.mid(headings.indexOf(QStringLiteral("Code #2"))).simplified();
        // simplified() has turned each run of spaces into one, so the number and the character are
        // compared without regard to the gap between them.
        QVERIFY2(last == QStringLiteral("000 \u2400") || last == QStringLiteral("000 \u00B7"),
                 qPrintable(last));
    }

    void headerNamesBothFiles()
    {
        m_fixture.Fill(1);
        // The path is held as UTF-8 bytes, two for each accented letter: C3 A4 is ä and C3 A9 is
        // é. The header has to show them as one character each.
        m_fixture.state.Slot(kFirstSide).m_strPath = "/data/d\xC3\xA4t\xC3\xA4 \xC3\xA9t\xC3\xA9/first.bin";
        m_fixture.state.Slot(kSecondSide).m_strPath = "/data/second file.bin";
        const QStringList pages = Print();
        QCOMPARE(pages.size(), 1);
        QCOMPARE(LineWith(pages[0], QStringLiteral("File #1")).trimmed(),
                 QStringLiteral("File #1 - /data/d\u00E4t\u00E4 \u00E9t\u00E9/first.bin"));
        QCOMPARE(LineWith(pages[0], QStringLiteral("File #2")).trimmed(),
                 QStringLiteral("File #2 - /data/second file.bin"));
        // The header is above the headings, the footer below the last line.
        const QStringList lines = pages[0].split(QLatin1Char('\n'));
        // The regular expression form of indexOf() must match a whole line, hence the .* on both
        // sides; the text is escaped so that its full stops and such count literally. The result
        // is -1 if no line matches.
        const auto row = [&lines](const QString& text)
        {
            return lines.indexOf(QRegularExpression(QStringLiteral(".*") + QRegularExpression::escape(text) +
                                                    QStringLiteral(".*")));
        };
        // A missing line cannot slip through as -1. Each text but the first stands once on the
        // right of a comparison, which -1 would fail, and the first was found by the check of its
        // full line above.
        QVERIFY(row(QStringLiteral("File #1")) < row(QStringLiteral("File #2")));
        QVERIFY(row(QStringLiteral("File #2")) < row(QStringLiteral("Code #1")));
        QVERIFY(row(QStringLiteral("Code #1")) < row(QStringLiteral("0000000000000010:")));
        QVERIFY(row(QStringLiteral("0000000000000010:")) < row(QStringLiteral("Page 1 of 1")));
    }

    // Page numbers count from 1. The 150 records fill three pages of 60, 60 and 30 lines, so a
    // range of 3 to 9 is cut down to page 3. Collated copies repeat the range as a whole, the
    // others repeat each page in turn.
    void rangeOrderAndCopiesOfTheDialogCount_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("lastFirst");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("a range") << 2 << 3 << false << 1 << false << QList<int>{2, 3};
        QTest::newRow("beyond the last page") << 3 << 9 << false << 1 << false << QList<int>{3};
        QTest::newRow("last page first") << 1 << 3 << true << 1 << false << QList<int>{3, 2, 1};
        QTest::newRow("two copies collated") << 2 << 3 << false << 2 << true << QList<int>{2, 3, 2, 3};
        QTest::newRow("two copies") << 2 << 3 << false << 2 << false << QList<int>{2, 2, 3, 3};
    }
    void rangeOrderAndCopiesOfTheDialogCount()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, lastFirst);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(QList<int>, pages);
        m_fixture.Fill(150);
        QPrinter& printer = NewPrinter(SixtyLinePaper());
        // Setting the two page numbers does not by itself switch the printer from all pages to a
        // range.
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
        printer.setPageOrder(lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        QVERIFY(m_pView->PrintDocument(printer));
        const QStringList printed = Pages(printer.outputFileName());
        QList<int> numbers;
        // The total stays 3 even when fewer pages are printed. A page without such a footer yields
        // an empty capture, which toInt() makes 0, and 0 is in none of the expected lists.
        static const QRegularExpression footer(QStringLiteral("Page (\\d+) of 3"));
        for (const QString& page : printed)
            numbers.append(footer.match(page).captured(1).toInt());
        QCOMPARE(numbers, pages);
    }

    // The flag marks the row that needs a real file in the store's first slot. The other two rows
    // differ in the target name alone, chosen by the row's tag.
    void filesThatCannotBeWrittenAreRefused_data()
    {
        QTest::addColumn<bool>("compared");
        QTest::newRow("one of the compared files") << true;
        QTest::newRow("a folder that does not exist") << false;
        QTest::newRow("a full disk") << false;
    }
    void filesThatCannotBeWrittenAreRefused()
    {
        QFETCH(bool, compared);
        m_fixture.Fill(3);
        QString target = m_dir.filePath(QStringLiteral("missing/out.pdf"));
        // The tag is a plain char pointer; comparing it with a QByteArray compares the characters
        // and not the addresses. Writing to /dev/full fails on Linux as if no space were left.
        if (QTest::currentDataTag() == QByteArray("a full disk"))
            target = QStringLiteral("/dev/full"); // the PDF engine writes on and says nothing
        if (compared)
        {
            // The target and the first compared file become the same path, so printing would
            // overwrite the data that was compared.
            target = m_dir.filePath(QStringLiteral("first.bin"));
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("compared bytes") == 14);
            file.close();
            m_fixture.state.Slot(kFirstSide).m_strPath = QFile::encodeName(target).toStdString();
        }
        QPrinter& printer = NewPrinter(Paper(QPageSize::A4));
        // Replaces the name given by NewPrinter(); the PDF format set there remains.
        printer.setOutputFileName(target);
        QVERIFY(!m_pView->PrintDocument(printer));
        // Exactly one message, so the failure is neither silent nor reported twice.
        QCOMPARE(m_fixture.host.messages.size(), std::size_t(1));
        QCOMPARE(m_fixture.host.messages[0].eId, EMessage::CannotWriteFile);
        QCOMPARE(m_fixture.host.messages[0].strText,
                 "Cannot write the file " + QFile::encodeName(target).toStdString());
        QCOMPARE(m_fixture.host.messages[0].strCaption, std::string("Error Writing File"));
        QCOMPARE(m_fixture.host.messages[0].icon, EIcon::Stop);
        // init() does not empty this list, and the next row again expects a single message.
        m_fixture.host.messages.clear();
        if (compared)
        {
            // Opening a file for writing would already have emptied it. The unchanged bytes show
            // that the refusal came before that.
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("compared bytes"));
        }
    }
};

QTEST_MAIN(TestPrinting)
#include "TestPrinting.moc"
