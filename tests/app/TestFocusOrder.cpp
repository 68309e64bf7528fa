// Working the window from the keyboard: Tab goes through every control from the top left, each shows
// that it has the focus, the difference map's keys move the lists, and while a hex pane has the focus the
// lists still show their current row.

#include "FrameTestSupport.h"
#include "options/CAdditionalPage.h"
#include "options/CGeneralPage.h"
#include "options/COptionsBar.h"
#include "views/CDifferenceMap.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"
#include "views/CHexPane.h"
#include "widgets/CNumberEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <vector>

namespace
{
// Pixels of image in colour.
int CountOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}
} // namespace

class TestFocusOrder : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CFrameFixture> m_pFixture;

    CMainFrame& Frame() { return m_pFixture->frame; }
    CDiscrepancyList& List(ESide side) { return Frame().View(side).List(); }

private slots:
    void init()
    {
        m_pFixture = std::make_unique<CFrameFixture>();
        Frame().resize(1000, 700);
        QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
        QByteArray second(8192, 'A');
        for (int at = 0; at < second.size(); at += 64)
            second[at] = 'C';
        m_pFixture->Compare(QStringLiteral("one"), QByteArray(8192, 'A'), QStringLiteral("two"), second);
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame()));
    }
    void cleanup() { m_pFixture.reset(); }

    // The window opens with the first list focused, where Ctrl+C compares.
    void theFirstListHasTheFocusAtFirst()
    {
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QCOMPARE(QApplication::focusWidget(), &frame.View(kFirstSide).List());
    }

    // Tab and Shift+Tab, from the first path field around and back.
    void tabFollowsTheWindowFromTheTopLeft()
    {
        CGeneralPage& general = Frame().OptionsBar().GeneralPage();
        const std::vector<QWidget*> order{&Frame().View(kFirstSide).PathField(),
                                          &List(kFirstSide),
                                          &Frame().View(kFirstSide).HexPane(),
                                          &Frame().View(kSecondSide).PathField(),
                                          &List(kSecondSide),
                                          &Frame().View(kSecondSide).HexPane(),
                                          &Frame().DifferenceMap(),
                                          &general.ModeList(),
                                          &general.InterruptionList(),
                                          &general.AdditionalCheck(),
                                          &general.FollowCheck()};
        order.front()->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), order.front());
        for (std::size_t i = 1; i <= order.size(); ++i)
        {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(QApplication::focusWidget() == order[i % order.size()], qPrintable(QString::number(i)));
        }
        for (std::size_t i = order.size(); i-- > 0;)
        {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QVERIFY2(QApplication::focusWidget() == order[i], qPrintable(QString::number(i)));
        }
    }

    // The hex pane and the map draw their focus in the highlight colour, and only with it.
    void theStopsThatPaintThemselvesShowTheFocus()
    {
        CHexPane& pane = Frame().View(kFirstSide).HexPane();
        CDifferenceMap& map = Frame().DifferenceMap();
        for (QWidget* stop : {static_cast<QWidget*>(pane.viewport()), static_cast<QWidget*>(&map)})
        {
            const QColor highlight = stop->palette().color(QPalette::Highlight);
            List(kSecondSide).setFocus();
            QCoreApplication::processEvents();
            const int before = CountOf(stop->grab().toImage(), highlight);
            (stop == &map ? static_cast<QWidget*>(&map) : static_cast<QWidget*>(&pane))->setFocus();
            QCoreApplication::processEvents();
            const QImage focused = stop->grab().toImage();
            QVERIFY2(CountOf(focused, highlight) > before + stop->height(), stop->metaObject()->className());
        }
    }

    // The map's keys move both lists: a row, a page, to the ends.
    void theMapsKeysMoveTheLists()
    {
        CDifferenceMap& map = Frame().DifferenceMap();
        map.setFocus();
        const auto rows = [this]
        { return std::pair(List(kFirstSide).currentIndex().row(), List(kSecondSide).currentIndex().row()); };
        QCOMPARE(rows(), std::pair(0, 0)); // the comparison's first row
        QTest::keyClick(&map, Qt::Key_Down);
        QCOMPARE(rows(), std::pair(1, 1));
        QTest::keyClick(&map, Qt::Key_Up);
        QTest::keyClick(&map, Qt::Key_Up);
        QCOMPARE(rows(), std::pair(0, 0));
        QTest::keyClick(&map, Qt::Key_End);
        QCOMPARE(rows(), std::pair(127, 127));
        QCOMPARE(List(kFirstSide).rowAt(List(kFirstSide).viewport()->height() - 1), 127);
        QTest::keyClick(&map, Qt::Key_PageUp);
        QVERIFY(rows().first < 127 && rows().first == rows().second);
        QTest::keyClick(&map, Qt::Key_Home);
        QCOMPARE(rows(), std::pair(0, 0));
        QCOMPARE(QApplication::focusWidget(), &map);
    }

    // With a pane focused, both lists draw their current row in a grey that the text stays readable on;
    // with the focus elsewhere (Show Selected Always off) they draw no selection.
    void theListsShowTheirRowWhileAPaneHasTheFocus()
    {
        const auto rowColours = [this](ESide side)
        {
            CDiscrepancyList& list = List(side);
            const QImage image = list.viewport()->grab().toImage();
            const qreal scale = image.devicePixelRatio();
            return image.pixelColor(static_cast<int>(6 * scale), static_cast<int>(2 * scale));
        };
        Frame().DifferenceMap().setFocus();
        QCoreApplication::processEvents();
        const QColor base = List(kFirstSide).palette().color(QPalette::Base);
        QCOMPARE(rowColours(kFirstSide), base);
        Frame().View(kSecondSide).HexPane().setFocus();
        QCoreApplication::processEvents();
        for (const ESide side : {kFirstSide, kSecondSide})
        {
            const QColor grey = rowColours(side);
            QVERIFY2(grey != base, qPrintable(grey.name()));
            QCOMPARE(grey.saturation(), 0);
        }
    }
};

QTEST_MAIN(TestFocusOrder)
#include "TestFocusOrder.moc"
