// The difference map beside the lists and Find Shift, as a person uses them from the main window.

#include "FrameTestSupport.h"
#include "app/CCommandTable.h"
#include "app/CFileSplitterWnd.h"
#include "options/CAdditionalPage.h"
#include "options/CGeneralPage.h"
#include "options/COptionsBar.h"
#include "views/CDifferenceMap.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"
#include "views/CHexContext.h"
#include "widgets/CNumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int kSize = 8192;

QByteArray RandomBytes(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char& byte : bytes)
        byte = static_cast<char>(random.generate());
    return bytes;
}
} // namespace

class TestDifferenceMap : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CFrameFixture> m_pFixture;

    CMainFrame& Frame() { return m_pFixture->frame; }
    CDifferenceMap& Map() { return Frame().DifferenceMap(); }
    CDiscrepancyList& List(ESide side) { return Frame().View(side).List(); }
    void Choose(int id) { m_pFixture->Choose(id); }
    void Compare(const QByteArray& first, const QByteArray& second, int mode = 0)
    {
        Frame().OptionsBar().GeneralPage().ModeList().setCurrentIndex(mode);
        m_pFixture->boxes.answers.push_back(QMessageBox::Yes); // files of various sizes, if asked
        m_pFixture->Compare(QStringLiteral("one"), first, QStringLiteral("two"), second);
    }
    // The pixel row of the map that shows the offset of the compared range.
    int RowOf(int offset) { return Map().RowOfPosition(static_cast<std::uint64_t>(offset)); }
    void Click(int y) { QTest::mouseClick(&Map(), Qt::LeftButton, {}, QPoint(8, y)); }
    int CurrentRow(ESide side) { return List(side).currentIndex().row(); }
    QString LastBox() { return m_pFixture->boxes.boxes.back().strText; }

private slots:
    void init()
    {
        m_pFixture = std::make_unique<CFrameFixture>();
        QVERIFY(QTest::qWaitForWindowExposed(&m_pFixture->frame));
        QVERIFY(Map().isVisible());
        QVERIFY(Map().height() > 100);
    }
    void cleanup()
    {
        QToolTip::hideText();
        m_pFixture.reset();
    }

    // A click goes to the first row at or after the addresses under the pointer, in both lists whether or
    // not they scroll together; a drag follows the pointer.
    void aClickGoesToTheFirstRowAtOrAfterItsAddress()
    {
        Compare(QByteArray(kSize, 'A'), Differing(kSize, {100, 3000, 3001, 6000}));
        const auto both = [this] { return std::pair(CurrentRow(kFirstSide), CurrentRow(kSecondSide)); };
        Click(RowOf(2000));
        QCOMPARE(both(), std::pair(1, 1));
        Click(RowOf(6000));
        QCOMPARE(both(), std::pair(3, 3));
        // Past the last row there is nothing to go to.
        Click(RowOf(7000));
        QCOMPARE(both(), std::pair(3, 3));

        Choose(kCmdSyncScroll);
        QTest::mousePress(&Map(), Qt::LeftButton, {}, QPoint(8, RowOf(50)));
        QCOMPARE(both(), std::pair(0, 0));
        QMouseEvent drag(QEvent::MouseMove, QPointF(8, RowOf(2500)),
                         Map().mapToGlobal(QPointF(8, RowOf(2500))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&Map(), &drag);
        QCOMPARE(both(), std::pair(1, 1));
        QTest::mouseRelease(&Map(), Qt::LeftButton, {}, QPoint(8, RowOf(2500)));
    }

    // With few rows every one is in view: the frame stands beside the marks and changes none of them.
    void theFrameNeverCoversAMark()
    {
        const std::initializer_list<int> offsets{0, 1200, 2400, 3600, 4800, 6000, kSize - 1};
        Compare(QByteArray(kSize, 'A'), Differing(kSize, offsets));
        QCOMPARE(List(kFirstSide).RowCount(), 7);
        const QImage map = Map().grab().toImage();
        const QColor base = Map().palette().color(QPalette::Base);
        const QColor highlight = Map().palette().color(QPalette::Highlight);
        std::vector<int> marked;
        for (int y = RowOf(0); y < RowOf(kSize); ++y)
        {
            // Every pixel row of the marks is one colour across, the base where nothing differs.
            const QColor colour = map.pixelColor(Map().width() / 2, y);
            for (int x = Map().width() / 2 - 7; x <= Map().width() / 2 + 6; ++x)
                QCOMPARE(map.pixelColor(x, y), colour);
            if (colour != base)
            {
                QVERIFY2(colour.red() > colour.blue() + 40, qPrintable(colour.name()));
                marked.push_back(y);
            }
        }
        for (const int offset : offsets)
            QVERIFY(std::find(marked.begin(), marked.end(), RowOf(offset)) != marked.end());
        int framed = 0;
        for (int y = 0; y < map.height(); ++y)
            for (int x = 0; x < map.width(); ++x)
                framed += map.pixelColor(x, y) == highlight;
        QVERIFY(framed >= 2 * (RowOf(kSize - 1) - RowOf(0)));
    }

    // Yes to "Interrupt comparison?": what was compared keeps its shading, and only the rest is greyed,
    // also when the run stopped inside the first pixel row (one block of a large pair).
    void anInterruptedRunShadesWhatItCompared()
    {
        constexpr int size = 128 * 1024 * 1024;
        QByteArray second(size, 'a');
        for (int i = 0; i < size; i += 4096)
            second[i] = 'b';
        QSettings().setValue(QStringLiteral("Settings/CompareThreads"), 1);
        m_pFixture->boxes.answers.push_back(QMessageBox::Yes);
        Frame().Host().PostEscape();
        Compare(QByteArray(size, 'a'), second);
        QVERIFY(Frame().State().m_runEnd.Interrupted());
        const std::uint64_t compared = Frame().State().m_arrDiscrepancies.Histogram().Compared();
        QVERIFY(compared > 0 && compared < std::uint64_t(size) / 4);
        const QImage map = Map().grab().toImage();
        const QColor base = Map().palette().color(QPalette::Base);
        const int x = Map().width() / 2;
        const int lastCompared = RowOf(static_cast<int>(compared) - 1);
        for (int y = RowOf(0); y <= lastCompared; ++y)
        {
            const QColor colour = map.pixelColor(x, y);
            QVERIFY2(colour.red() > colour.blue() + 40, qPrintable(QString::number(y) + colour.name()));
        }
        const QColor rest = map.pixelColor(x, RowOf(size - 1));
        QVERIFY2(rest != base && qAbs(rest.red() - rest.blue()) < 20, qPrintable(rest.name()));
        QCOMPARE(map.pixelColor(x, (lastCompared + 1 + RowOf(size - 1)) / 2), rest);
    }

    // Among many rows, both lists show the row the map chose at their top.
    void bothListsScrollToTheChosenRow()
    {
        QByteArray second(kSize, 'A');
        for (int offset = 0; offset < kSize; offset += 4)
            second[offset] = 'C';
        Compare(QByteArray(kSize, 'A'), second);
        Click(RowOf(4000));
        const int row = CurrentRow(kFirstSide);
        QVERIFY(row > 100);
        QCOMPARE(CurrentRow(kSecondSide), row);
        for (const ESide side : {kFirstSide, kSecondSide})
            QCOMPARE(List(side).verticalScrollBar()->value(), row);
    }

    // The tooltip: the run's counts first, then the addresses and the count under the pointer.
    void theTooltipGivesTheCountsAndTheBucket()
    {
        Compare(QByteArray(kSize, 'A'), Differing(kSize, {100, 101, 102, 6000}));
        const QStringList tip = Map().TipText(RowOf(100)).split(QLatin1Char('\n'));
        QCOMPARE(tip.size(), 6);
        QCOMPARE(tip.mid(0, 4), QStringList({"Runs of discrepancies: 2", "Longest run: 3 bytes",
                                             "One-bit discrepancies: 4", ""}));
        // The addresses that the pixel row shows, the three discrepancies among them.
        const QStringList range = tip[4].split(QStringLiteral(" - "));
        QCOMPARE(range.size(), 2);
        QVERIFY2(range[0].toULongLong(nullptr, 16) <= 100 && range[1].toULongLong(nullptr, 16) >= 102,
                 qPrintable(tip[4]));
        QCOMPARE(tip[5], QStringLiteral("3 discrepancies"));
        QVERIFY(Map().TipText(RowOf(4000)).endsWith(QStringLiteral("\nno discrepancies")));
    }

    // Without rows (the counting mode) a click shows what the tooltip says.
    void inTheCountingModeAClickShowsTheBucket()
    {
        Compare(QByteArray(kSize, 'A'), Differing(kSize, {100, 6000}), 1);
        QCOMPARE(List(kFirstSide).RowCount(), 0);
        QVERIFY(Map().TipText(RowOf(6000)).endsWith(QStringLiteral("\n1 discrepancy")));
        Click(RowOf(6000));
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(QStringLiteral("1 discrepancy")), qPrintable(QToolTip::text()));
    }

    void emptyBeforeAComparisonAndAfterReset()
    {
        QVERIFY(Map().TipText(RowOf(100)).isEmpty());
        Compare(QByteArray(kSize, 'A'), Differing(kSize, {100}));
        QVERIFY(!Map().TipText(RowOf(100)).isEmpty());
        Choose(kCmdReset);
        QVERIFY(Map().TipText(RowOf(100)).isEmpty());
        QCOMPARE(Map().RowAt(RowOf(100)), -1);
    }

    // "Difference Map" hides and shows the strip, and the next window opens as the last one closed.
    void theViewItemHidesTheMapAndIsKept()
    {
        QAction& item = m_pFixture->Updated(kCmdDifferenceMap);
        QVERIFY(item.isCheckable() && item.isChecked());
        const int height = Frame().Splitter().height();
        Choose(kCmdDifferenceMap);
        QVERIFY(!Map().isVisible());
        // The lists keep their height.
        QTest::qWait(50);
        QCOMPARE(Frame().Splitter().height(), height);
        QVERIFY(!m_pFixture->Updated(kCmdDifferenceMap).isChecked());
        {
            CMainFrame next;
            QVERIFY(!next.DifferenceMap().IsShown());
        }
        Choose(kCmdDifferenceMap);
        QVERIFY(Map().isVisible());
        CMainFrame next;
        QVERIFY(next.DifferenceMap().IsShown());
    }

    // From the question to the new comparison: an insertion-only pair then has no discrepancies.
    void findShiftComparesFromTheRealignment()
    {
        QVERIFY(!m_pFixture->IsEnabled(kCmdFindShift));
        const QByteArray first = RandomBytes(50000, 14);
        QByteArray second = first;
        second.insert(20000, RandomBytes(777, 15));
        Compare(first, second);
        QCOMPARE(m_pFixture->Action(kCmdFindShift).shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
        m_pFixture->boxes.answers = {QMessageBox::Yes};
        Choose(kCmdFindShift);
        const std::vector<CBoxAnswerer::CBox>& boxes = m_pFixture->boxes.boxes;
        const QString question = QStringLiteral("The files realign at 0000000000004E20 of the first file and "
                                                "0000000000005129 of the second file. "
                                                "Compare from these addresses?");
        QCOMPARE(boxes[boxes.size() - 2].strText, question);
        QVERIFY(boxes[boxes.size() - 2].bYesNo);
        QCOMPARE(LastBox(), QStringLiteral("The comparison is completed.\nNo discrepancies are found."));
        QVERIFY(Frame().OptionsBar().GeneralPage().AdditionalCheck().isChecked());
        CAdditionalPage& page = Frame().OptionsBar().AdditionalPage();
        QCOMPARE(page.FirstStartList().currentIndex(), 2);
        QCOMPARE(page.FirstStartField().text(), QStringLiteral("4E20"));
        QCOMPARE(page.SecondStartList().currentIndex(), 2);
        QCOMPARE(page.SecondStartField().text(), QStringLiteral("5129"));
        QCOMPARE(page.ByteCountList().currentIndex(), 1);
    }

    // "Follow insertions and removals": a gap is one row in both lists at its place, the summary gives the
    // discrepancies and the gaps, the map marks the gap in blue, and Go To finds the gap's row by an
    // address inside its bytes.
    void anAlignedComparisonShowsGapRowsAndMarksThem()
    {
        const QByteArray first = RandomBytes(50000, 17);
        QByteArray second = first;
        second.insert(20000, RandomBytes(777, 18));
        second[40000] = static_cast<char>(~second[40000]);
        Frame().OptionsBar().GeneralPage().FollowCheck().setChecked(true);
        Compare(first, second);
        Frame().OptionsBar().GeneralPage().FollowCheck().setChecked(false);
        const QString summary = QStringLiteral("The number of discrepancies found: 1, gaps: 1 (777 bytes)");
        QCOMPARE(LastBox(), QStringLiteral("The comparison is completed.\n") + summary);
        QCOMPARE(Frame().StatusBar().PaneText(1), QStringLiteral("Discrepancies: 1, gaps: 1"));
        for (const ESide side : {kFirstSide, kSecondSide})
            QCOMPARE(List(side).RowCount(), 2);
        const QModelIndex gapFirst = List(kFirstSide).model()->index(0, 1);
        const QModelIndex gapSecond = List(kSecondSide).model()->index(0, 1);
        QCOMPARE(gapFirst.data().toString(), QStringLiteral("gap"));
        QCOMPARE(gapSecond.data().toString(), QStringLiteral("777 bytes"));
        QCOMPARE(List(kSecondSide).model()->index(1, 0).data().toString(),
                 QStringLiteral("0000000000009C40 :"));

        QVERIFY(
            Map().TipText(RowOf(20000)).endsWith(QStringLiteral("\nno discrepancies, gaps: 1 (777 bytes)")));
        QVERIFY(Map().TipText(RowOf(40000 - 777)).endsWith(QStringLiteral("\n1 discrepancy")));

        const QImage map = Map().grab().toImage();
        const QColor mark = map.pixelColor(Map().width() * 3 / 4, RowOf(20000));
        QVERIFY2(mark.blue() > 150 && mark.red() < 100, qPrintable(mark.name()));
        QCOMPARE(map.pixelColor(Map().width() * 3 / 4, RowOf(5000)), Map().palette().color(QPalette::Base));

        const size_t boxes = m_pFixture->boxes.boxes.size();
        Frame().GoToAddress(kSecondSide, 20000 + 500);
        QVERIFY(List(kSecondSide).selectionModel()->isRowSelected(0, QModelIndex()));
        QCOMPARE(m_pFixture->boxes.boxes.size(), boxes);
        // The panes show the byte asked for in the middle, not the gap's end.
        CHexContext& hex = Frame().HexContext();
        const std::uint64_t middle = hex.TopLine() + static_cast<std::uint64_t>(hex.VisibleLines() / 2);
        QCOMPARE(hex.Layout().LineOf(kSecondSide, 20000 + 500),
                 std::min(middle, hex.Layout().LineCount() - 1));
    }

    // No asks nothing more; files that never realign are told so, and nothing is compared again.
    void findShiftWithoutARealignmentOrANo()
    {
        const QByteArray first = RandomBytes(30000, 16);
        QByteArray second = first;
        second.insert(100, "xyz");
        Compare(first, second);
        const size_t before = m_pFixture->boxes.boxes.size();
        m_pFixture->boxes.answers = {QMessageBox::No};
        Choose(kCmdFindShift);
        QCOMPARE(m_pFixture->boxes.boxes.size(), before + 1);
        QVERIFY(!Frame().OptionsBar().GeneralPage().AdditionalCheck().isChecked());

        // The search starts at the selected row: from the last one, the files never realign.
        List(kFirstSide).GoToRow(List(kFirstSide).RowCount() - 1);
        Choose(kCmdFindShift);
        QCOMPARE(LastBox(), QStringLiteral("No realignment is found within 1 048 576 bytes."));
        QCOMPARE(m_pFixture->boxes.boxes.back().icon, QMessageBox::Information);
    }
};

QTEST_MAIN(TestDifferenceMap)
#include "TestDifferenceMap.moc"
