// The window on a small screen (800 by 600 logical pixels, and at twice the scale when run so): the
// options bar takes the height of what it shows, the lists keep their rows beside the hex panes, and a
// pane narrower than its line scrolls sideways.

#include "FrameTestSupport.h"
#include "options/COptionsBar.h"
#include "options/COptionsSheet.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"
#include "views/CHexContext.h"
#include "views/CHexPane.h"

#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <memory>

class TestSmallWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CFrameFixture> m_pFixture;

    CMainFrame& Frame() { return m_pFixture->frame; }
    // Rows the list of side shows whole.
    int RowsInView(ESide side)
    {
        CDiscrepancyList& list = Frame().View(side).List();
        return list.viewport()->height() / list.rowHeight(0);
    }
    QSplitter& Splitter(ESide side)
    {
        return *qobject_cast<QSplitter*>(Frame().View(side).HexPane().parentWidget());
    }
    void ResizeTo(int width, int height)
    {
        Frame().resize(width, height);
        QTRY_COMPARE(Frame().size(), QSize(width, height));
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        m_pFixture = std::make_unique<CFrameFixture>();
        QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
        QByteArray second(20000, 'A');
        for (int at = 0; at < second.size(); at += 100)
            second[at] = 'C';
        m_pFixture->Compare(QStringLiteral("one"), QByteArray(20000, 'A'), QStringLiteral("two"), second);
    }
    void cleanup() { m_pFixture.reset(); }

    void theListsKeepTheirRowsBesideThePanes()
    {
        ResizeTo(800, 600);
        COptionsBar& bar = Frame().OptionsBar();
        QCOMPARE(bar.height(), bar.sizeHint().height());
        QVERIFY(bar.height() - bar.findChild<COptionsSheet*>()->geometry().bottom() < 10);
        for (const ESide side : {kFirstSide, kSecondSide})
        {
            QVERIFY2(RowsInView(side) >= CHexContext::kListRows,
                     qPrintable(QString::number(RowsInView(side))));
            QVERIFY(Frame().View(side).HexPane().height() >=
                    Frame().View(side).HexPane().minimumSizeHint().height());
        }
        QCOMPARE(Frame().View(kFirstSide).HexPane().height(), Frame().View(kSecondSide).HexPane().height());

        // A drag cannot take the rows either.
        QSplitter& splitter = Splitter(kFirstSide);
        const int total = splitter.sizes().value(0) + splitter.sizes().value(1);
        splitter.setSizes({10, total - 10});
        emit splitter.splitterMoved(10, 1);
        QVERIFY(RowsInView(kFirstSide) >= CHexContext::kListRows);
        QCOMPARE(Frame().View(kSecondSide).HexPane().height(), Frame().View(kFirstSide).HexPane().height());
    }

    // A pane height chosen in a large window gives way in a small one and comes back with the room.
    void thePanesGetTheirHeightBack()
    {
        ResizeTo(1200, 1000);
        QSplitter& splitter = Splitter(kFirstSide);
        const int total = splitter.sizes().value(0) + splitter.sizes().value(1);
        splitter.setSizes({total - 300, 300});
        emit splitter.splitterMoved(total - 300, 1);
        QCOMPARE(Frame().View(kSecondSide).HexPane().height(), 300);
        ResizeTo(800, 600);
        QTRY_VERIFY(Frame().View(kFirstSide).HexPane().height() < 300);
        QVERIFY(RowsInView(kFirstSide) >= CHexContext::kListRows);
        ResizeTo(1200, 1000);
        for (const ESide side : {kFirstSide, kSecondSide})
            QTRY_COMPARE(Frame().View(side).HexPane().height(), 300);
    }

    // At 700 pixels (a window at twice the scale on a screen 1600 pixels wide) the line of each pane is
    // wider than the pane: it scrolls sideways, and at its end the last character of the line is under
    // the right edge.
    void aNarrowPaneScrollsSideways()
    {
        ResizeTo(700, 600);
        CHexPane& pane = Frame().View(kSecondSide).HexPane();
        QScrollBar* across = pane.horizontalScrollBar();
        QVERIFY(across->isVisible());
        QVERIFY(across->maximum() > 0);
        across->setValue(across->maximum());
        const CHexLayout& layout = Frame().HexContext().Layout();
        const std::uint64_t top = Frame().HexContext().TopLine();
        const std::int64_t last = layout.LineAddress(top, kSecondSide) + layout.Width() - 1;
        const QFontMetrics metrics(pane.font());
        const QPoint edge(pane.viewport()->width() - 4 - metrics.horizontalAdvance(QLatin1Char('0')) / 2, 2);
        QCOMPARE(pane.AddressAt(edge), std::optional<std::int64_t>(last));
        across->setValue(0);
        QVERIFY(pane.AddressAt(edge) != std::optional<std::int64_t>(last));
    }
};

QTEST_MAIN(TestSmallWindow)
#include "TestSmallWindow.moc"
