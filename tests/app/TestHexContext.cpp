// The hex context panes under the lists, as a person uses them from the main window.

#include "FrameTestSupport.h"
#include "options/CGeneralPage.h"
#include "options/COptionsBar.h"
#include "platform/FileCalls.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"
#include "views/CHexContext.h"
#include "views/CHexPane.h"

#include <QCheckBox>
#include <QClipboard>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <cerrno>
#include <memory>

namespace
{
constexpr int kSize = 8192;
} // namespace

class TestHexContext : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CFrameFixture> m_pFixture;

    CMainFrame& Frame() { return m_pFixture->frame; }
    CHexContext& Context() { return Frame().HexContext(); }
    CHexPane& Pane(ESide side) { return Frame().View(side).HexPane(); }
    int CurrentRow(ESide side) { return Frame().View(side).List().currentIndex().row(); }
    void Compare(const QByteArray& first, const QByteArray& second)
    {
        m_pFixture->Compare(QStringLiteral("one"), first, QStringLiteral("two"), second);
    }
    // The line the panes show address of the first file on, counted from the top line in view.
    std::int64_t LineInView(std::uint64_t address)
    {
        return static_cast<std::int64_t>(Context().Layout().LineOf(kFirstSide, address)) -
               static_cast<std::int64_t>(Context().TopLine());
    }
    // A point of the pane's viewport over address of its file, or (-1, -1).
    QPoint PointOf(CHexPane& pane, std::int64_t address)
    {
        for (int y = 2; y < pane.viewport()->height(); y += 4)
            for (int x = 0; x < pane.viewport()->width(); x += 2)
                if (pane.AddressAt(QPoint(x, y)) == address)
                    return QPoint(x, y);
        return QPoint(-1, -1);
    }
    // Makes a sparse file of size bytes in the test's folder.
    QString Sparse(const QString& name, qint64 size)
    {
        QFile file(m_pFixture->dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            qFatal("cannot make %s", qPrintable(name));
        return file.fileName();
    }

private slots:
    void init()
    {
        m_pFixture = std::make_unique<CFrameFixture>();
        QVERIFY(QTest::qWaitForWindowExposed(&m_pFixture->frame));
        QVERIFY(Pane(kFirstSide).isVisible());
    }
    void cleanup()
    {
        ArmFileFaults({});
        ArmAllocationFault(std::nullopt);
        m_pFixture.reset();
    }

    // F8 and Shift+F8 move both lists' current row, and the panes centre that discrepancy; the two panes
    // always share their width and their top line.
    void nextAndPreviousDiscrepancyMoveTheListsAndCentreThePanes()
    {
        Compare(QByteArray(kSize, 'A'), Differing(kSize, {100, 3000, 3001, 6000}));
        QVERIFY(!m_pFixture->IsEnabled(kCmdPrevDiscrepancy));
        const std::uint64_t addresses[] = {100, 3000, 3001, 6000};
        for (int row = 1; row < 4; ++row)
        {
            m_pFixture->Choose(kCmdNextDiscrepancy);
            QCOMPARE(CurrentRow(kFirstSide), row);
            QCOMPARE(CurrentRow(kSecondSide), row);
            QCOMPARE(Context().CurrentRow(), row);
            QCOMPARE(LineInView(addresses[row]), Context().VisibleLines() / 2);
        }
        QVERIFY(!m_pFixture->IsEnabled(kCmdNextDiscrepancy));
        m_pFixture->Choose(kCmdPrevDiscrepancy);
        QCOMPARE(CurrentRow(kSecondSide), 2);
        QCOMPARE(Pane(kFirstSide).verticalScrollBar()->value(),
                 Pane(kSecondSide).verticalScrollBar()->value());
        QCOMPARE(Pane(kFirstSide).FittingWidth() >= Context().Layout().Width(), true);
        QCOMPARE(Pane(kSecondSide).FittingWidth() >= Context().Layout().Width(), true);

        // Go To moves the panes too.
        Frame().GoToAddress(kFirstSide, 100);
        QCOMPARE(Context().CurrentRow(), 0);
        QCOMPARE(LineInView(100), Context().VisibleLines() / 2);
    }

    // A new comparison puts both lists and both panes on its first row, wherever they were and whatever
    // had the focus; one without rows shows the files from their start.
    void aNewComparisonShowsItsFirstRow()
    {
        Compare(QByteArray(kSize, 'A'), Differing(kSize, {5000, 7000, 7100}));
        QCOMPARE(CurrentRow(kFirstSide), 0);
        QCOMPARE(CurrentRow(kSecondSide), 0);
        QCOMPARE(Context().CurrentRow(), 0);
        QCOMPARE(LineInView(5000), Context().VisibleLines() / 2);
        Context().SelectRow(2);
        Pane(kFirstSide).setFocus();
        Compare(QByteArray(kSize, 'A'), Differing(kSize, {3000, 6000}));
        for (const ESide side : {kFirstSide, kSecondSide})
        {
            QCOMPARE(CurrentRow(side), 0);
            QCOMPARE(Frame().View(side).List().LowestSelectedRow(), 0);
        }
        QCOMPARE(Context().CurrentRow(), 0);
        QCOMPARE(LineInView(3000), Context().VisibleLines() / 2);

        Compare(QByteArray(kSize, 'A'), QByteArray(kSize, 'A'));
        QCOMPARE(Context().TopLine(), 0u);
        QCOMPARE(Context().CurrentRow(), -1);
    }

    // A click on a shaded byte selects its row in both lists; a click on a byte that does not differ
    // moves only the pane's cursor.
    void aClickOnADifferingByteSelectsItsRow()
    {
        Compare(QByteArray(kSize, 'A'), Differing(kSize, {100, 3000, 3001, 6000}));
        Context().CenterOn(kSecondSide, 3001);
        const QPoint point = PointOf(Pane(kSecondSide), 3001);
        QVERIFY(point.x() >= 0);
        QTest::mouseClick(Pane(kSecondSide).viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(CurrentRow(kFirstSide), 2);
        QCOMPARE(CurrentRow(kSecondSide), 2);
        const QPoint same = PointOf(Pane(kFirstSide), 3005);
        QTest::mouseClick(Pane(kFirstSide).viewport(), Qt::LeftButton, {}, same);
        QCOMPARE(CurrentRow(kFirstSide), 2);
    }

    // After an aligned comparison the panes follow its gap: the inserted bytes face blank cells, and the
    // bytes after them stand on the same line again with nothing shaded.
    void thePanesFollowTheGapsOfAnAlignedComparison()
    {
        QByteArray second(kSize, 'A');
        second.insert(3000, QByteArray(21, 'Z'));
        Frame().OptionsBar().GeneralPage().FollowCheck().setChecked(true);
        Compare(QByteArray(kSize, 'A'), second);
        Frame().OptionsBar().GeneralPage().FollowCheck().setChecked(false);
        QCOMPARE(Frame().View(kFirstSide).List().RowCount(), 1);
        const CHexLayout& layout = Context().Layout();
        const std::uint64_t gap = layout.LineOf(kSecondSide, 3000);
        QCOMPARE(layout.LineBytes(gap, kFirstSide), 0u);
        QCOMPARE(layout.LineAddress(gap, kSecondSide), std::int64_t{3000});
        const std::uint64_t after = layout.LineOf(kSecondSide, 3021);
        QCOMPARE(layout.LineAddress(after, kFirstSide), std::int64_t{3000});
        QCOMPARE(layout.LineAddress(after, kSecondSide), std::int64_t{3021});
        for (std::uint64_t line = 0; line < layout.LineCount(); ++line)
        {
            const CHexLine hex = Context().Line(line);
            for (const CHexSide& side : hex.sides)
                for (const CHexCell& cell : side.cells)
                    QVERIFY(!cell.bDiffers);
        }
        // The blank line facing the inserted bytes shows no address; the line beside it does.
        const int y = PointOf(Pane(kSecondSide), 3000).y();
        QVERIFY(y >= 0);
        auto inked = [y](CHexPane& pane)
        {
            const QImage image = pane.viewport()->grab().toImage();
            const QColor ground = image.pixelColor(1, y);
            int count = 0;
            for (int x = 0; x < 60; ++x)
                for (int dy = -3; dy <= 3; ++dy)
                    count += image.pixelColor(x, y + dy) != ground;
            return count;
        };
        QCOMPARE(inked(Pane(kFirstSide)), 0);
        QVERIFY(inked(Pane(kSecondSide)) > 0);
    }

    // Without memory for the pieces of the gaps the panes show no lines (they say why); once there is
    // memory again, the layout is back.
    void thePanesWithoutMemoryForTheirLayoutShowNoLines()
    {
        QByteArray second(kSize, 'A');
        second.insert(3000, QByteArray(21, 'Z'));
        Frame().OptionsBar().GeneralPage().FollowCheck().setChecked(true);
        Compare(QByteArray(kSize, 'A'), second);
        Frame().OptionsBar().GeneralPage().FollowCheck().setChecked(false);
        ArmAllocationFault(CAllocationFault{1, 1, true});
        Context().ForgetBytes();
        QVERIFY(Context().NoMemory());
        QCOMPARE(Context().Layout().LineCount(), 0u);
        Pane(kFirstSide).viewport()->grab();
        ArmAllocationFault(std::nullopt);
        Context().ForgetBytes();
        QVERIFY(!Context().NoMemory());
        QCOMPARE(Context().Layout().LineOf(kSecondSide, 3021), Context().Layout().LineOf(kFirstSide, 3000));
    }

    // A touchpad's small wheel steps add up to a notch's lines; a drag past the bottom grows the selection
    // a line at a time and scrolls the pane with it.
    void wheelStepsAddUpAndADragPastTheEdgeScrolls()
    {
        Compare(QByteArray(kSize, 'A'), Differing(kSize, {100, 3000, 3001, 6000}));
        CHexPane& pane = Pane(kFirstSide);
        const auto wheel = [&pane](int angle)
        {
            QWheelEvent event(QPointF(10, 10), pane.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, angle),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(pane.viewport(), &event);
        };
        Context().SetTopLine(100);
        for (int i = 0; i < 3; ++i)
            wheel(-40);
        QCOMPARE(Context().TopLine(), 100u + static_cast<unsigned>(QApplication::wheelScrollLines()));
        wheel(-20);
        QCOMPARE(Context().TopLine(), 100u + static_cast<unsigned>(QApplication::wheelScrollLines()));

        const std::uint64_t top = Context().TopLine();
        const std::int64_t first = Context().Layout().LineAddress(top, kFirstSide);
        QTest::mousePress(pane.viewport(), Qt::LeftButton, {}, PointOf(pane, first));
        const QPoint below(10, pane.viewport()->height() + 5);
        for (int i = 0; i < 3; ++i)
        {
            QMouseEvent move(QEvent::MouseMove, below, pane.viewport()->mapToGlobal(below), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pane.viewport(), &move);
        }
        QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {}, below);
        const std::uint64_t width = Context().Layout().Width();
        QVERIFY(Context().TopLine() > top);
        QVERIFY(pane.Selection());
        QCOMPARE(pane.Selection()->first, static_cast<std::uint64_t>(first));
        QVERIFY(pane.Selection()->second >= static_cast<std::uint64_t>(first) +
                                                static_cast<std::uint64_t>(Context().VisibleLines()) * width);
    }

    // Shift+arrows select; Ctrl+C in the pane copies the bytes as hexadecimal text and does not compare.
    void ctrlCInThePaneCopiesTheSelectionAsHex()
    {
        Compare(QByteArray(kSize, 'A'), Differing(kSize, {100, 3000, 3001, 6000}));
        const std::size_t boxes = m_pFixture->boxes.boxes.size();
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame()));
        Context().CenterOn(kSecondSide, 2999);
        QTest::mouseClick(Pane(kSecondSide).viewport(), Qt::LeftButton, {}, PointOf(Pane(kSecondSide), 2999));
        QVERIFY(Pane(kSecondSide).hasFocus());
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(Pane(kSecondSide).viewport(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(Pane(kSecondSide).viewport(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("41 43 43 41"));
        QCOMPARE(m_pFixture->boxes.boxes.size(), boxes);
        QCOMPARE(Frame().View(kFirstSide).List().RowCount(), 4);
    }

    // Hidden, the lists have the whole view as before; the choice and the panes' height stay in the
    // settings for the next window.
    void hexContextShowsAndHidesAndIsKept()
    {
        m_pFixture->Choose(kCmdHexContext);
        QVERIFY(!Pane(kFirstSide).isVisible());
        QVERIFY(!Pane(kSecondSide).isVisible());
        QVERIFY(!m_pFixture->Updated(kCmdHexContext).isChecked());
        QCoreApplication::processEvents();
        CDiscrepancyList& list = Frame().View(kFirstSide).List();
        QCOMPARE(list.height(), list.parentWidget()->height());
        QCOMPARE(QSettings().value(QStringLiteral("HexContext/Show")).toBool(), false);
        m_pFixture->Choose(kCmdHexContext);
        QVERIFY(Pane(kFirstSide).isVisible());
        QVERIFY(m_pFixture->Updated(kCmdHexContext).isChecked());
        QCOMPARE(QSettings().value(QStringLiteral("HexContext/Show")).toBool(), true);
    }

    // Two 2^40-byte sparse files: End reaches the last line with the scroll bar at its maximum, and a
    // repaint reads only the pages of the lines in view (none again once they are in the cache); a file
    // that cannot be read shows no message box.
    void repaintReadsOnlyTheVisibleBytesOfHugeFiles()
    {
        const qint64 size = qint64(1) << 40;
        m_pFixture->dialogs.openAnswers = {Sparse(QStringLiteral("a"), size),
                                           Sparse(QStringLiteral("b"), size)};
        m_pFixture->Choose(kCmdOpenFirstFile);
        m_pFixture->Choose(kCmdOpenSecondFile);
        CHexPane& pane = Pane(kFirstSide);
        pane.setFocus();
        QTest::keyClick(pane.viewport(), Qt::Key_End);
        QCOMPARE(Context().TopLine(), Context().LastTopLine());
        QCOMPARE(pane.verticalScrollBar()->value(), pane.verticalScrollBar()->maximum());
        QCOMPARE(Context().Layout().LineAddress(Context().LastTopLine() + Context().VisibleLines() - 1,
                                                kFirstSide),
                 size - Context().Layout().Width());
        ArmFileFaults({});
        pane.viewport()->repaint();
        // One page of each file, and the read at each one's end that finds it.
        QVERIFY(FileCallsMade(EFileCall::Read) <= 4);
        QVERIFY(FileCallsMade(EFileCall::Read) >= 2);
        ArmFileFaults({});
        Pane(kSecondSide).viewport()->repaint();
        QCOMPARE(FileCallsMade(EFileCall::Read), 0u);

        std::vector<CFileFault> faults;
        for (unsigned call = 1; call <= 16; ++call)
            faults.emplace_back(EFileCall::Read, call, EFault::Fail, EIO);
        ArmFileFaults(faults);
        Context().ForgetBytes();
        pane.viewport()->repaint();
        QVERIFY(m_pFixture->boxes.boxes.empty());
    }
};

QTEST_MAIN(TestHexContext)
#include "TestHexContext.moc"
