/*
 * Checks how the tab control derives its colours, where it paints its lines, how it shortens a
 * long text and when it reports a new selection. The expected colours are worked out once in the
 * Colours table and come back in the palette test, which uses the same face colour. The painting
 * test then compares single pixels of a grabbed image with what Colours() returns, so it relies on
 * the palette test for the values themselves.
 */
#include "options/COptionsTabCtrl.h"
#include "widgets/Contrast.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class TestOptionsTabCtrl : public QObject
{
    Q_OBJECT

private slots:
    void Colours_data()
    {
        QTest::addColumn<bool>("brighten");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QColor>("result");
        // 200, 100 and 10 times 1.5 give 300, 150 and 15, and the 300 is cut to 255.
        QTest::newRow("brighten caps at 255") << true << 1.5 << QColor(255, 150, 15);
        QTest::newRow("brighten below 1 counts as 1") << true << 0.5 << QColor(200, 100, 10);
        // 10 times 0.75 is 7.5, which becomes 7 and not 8.
        QTest::newRow("darken truncates") << false << 0.75 << QColor(150, 75, 7);
        QTest::newRow("darken above 1 counts as 1") << false << 2.0 << QColor(200, 100, 10);
        QTest::newRow("darken below 0 counts as 0") << false << -1.0 << QColor(0, 0, 0);
    }
    void Colours()
    {
        QFETCH(bool, brighten);
        QFETCH(double, factor);
        QFETCH(QColor, result);
        const QColor face(200, 100, 10);
        QCOMPARE(brighten ? COptionsTabCtrl::Brighten(face, factor) : COptionsTabCtrl::Darken(face, factor),
                 result);
    }

    void ColoursFollowThePalette()
    {
        COptionsTabCtrl tabs;
        QPalette palette;
        palette.setColor(QPalette::Button, QColor(200, 100, 10));
        palette.setColor(QPalette::Shadow, QColor(1, 2, 3));
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        palette.setColor(QPalette::ButtonText, QColor(0, 0, 0));
        tabs.setPalette(palette);
        const COptionsTabCtrl::CColours colours = tabs.Colours();
        QCOMPARE(colours.face, QColor(200, 100, 10));
        // The light and dark edges are the face brightened by 1.5 and darkened by 0.75, as in the
        // first and third rows of the Colours table.
        QCOMPARE(colours.light, QColor(255, 150, 15));
        QCOMPARE(colours.dark, QColor(150, 75, 7));
        QCOMPARE(colours.shadow, QColor(1, 2, 3));
        QCOMPARE(colours.selectedText, QColor(0, 0, 255));
        // Between the button text and the face, and still readable on the face.
        QVERIFY(colours.unselectedText != QColor(0, 0, 0) && colours.unselectedText != colours.face);
        // The face has red 200 and green 100, so the text must be darker than the face in both.
        QVERIFY(colours.unselectedText.red() < 200 && colours.unselectedText.green() < 100);
        QVERIFY(ContrastRatio(colours.unselectedText, colours.face) >= 4.5);
    }

    // The page border ends a tab height plus 3 pixels above the bottom, its lower edge in the shadow
    // colour except where the raised selected tab joins the page; that tab's own lower edge is shadow.
    void PaintsFlatTabsAtTheBottom()
    {
        COptionsTabCtrl tabs;
        QPalette palette;
        palette.setColor(QPalette::Button, QColor(200, 100, 10));
        palette.setColor(QPalette::Shadow, QColor(1, 2, 3));
        tabs.setPalette(palette);
        tabs.AddTab("General", new QLabel(&tabs));
        tabs.AddTab("Additional", new QLabel(&tabs));
        // A fixed size that leaves room to the right of the second tab, where a stretch of plain
        // border is sampled.
        tabs.resize(400, 120);
        const QImage image = tabs.grab().toImage();
        const COptionsTabCtrl::CColours colours = tabs.Colours();

        // Rows count from 0. With a tab height of 20, for example, the border is row 96 of 120,
        // and rows 97 to 119 are the 23 below it.
        const int borderRow = tabs.height() - tabs.TabHeight() - 4;
        const QRect selected = tabs.ItemRect(0);
        const QRect other = tabs.ItemRect(1);
        QCOMPARE(selected.top(), borderRow + 1);
        QCOMPARE(image.pixelColor(0, 0), colours.light);
        QCOMPARE(image.pixelColor(tabs.width() - 1, 10), colours.dark);
        QCOMPARE(image.pixelColor(other.right() + 20, borderRow), colours.shadow);
        QCOMPARE(image.pixelColor(selected.left() + 2, borderRow), colours.face);
        QCOMPARE(image.pixelColor(selected.left() + 2, selected.bottom() + 2), colours.shadow);
        QCOMPARE(image.pixelColor(selected.left(), selected.top() + 5), colours.light);
        // The same two pixels below an unselected tab show the plain face, since only the selected
        // tab has the shadow edge.
        QCOMPARE(image.pixelColor(other.left() + 2, other.bottom() + 2), colours.face);
        QCOMPARE(image.pixelColor(other.right() + 1, other.top() + 2), colours.dark);
    }

    void LongTextIsCutWithAnEllipsis()
    {
        COptionsTabCtrl tabs;
        tabs.AddTab("General", nullptr);
        tabs.AddTab("Additional options of a comparison", nullptr);
        tabs.resize(200, 100);
        QCOMPARE(tabs.ShownText(0), QString("General"));
        // The text must end in the single character U+2026, not in three full stops.
        QVERIFY(tabs.ShownText(1).endsWith(QChar(0x2026)));
        QVERIFY(tabs.ItemRect(1).right() < tabs.width());
    }

    void SelectingATab()
    {
        COptionsTabCtrl tabs;
        QCOMPARE(tabs.CurrentIndex(), -1);
        tabs.AddTab("General", nullptr);
        tabs.AddTab("Additional", nullptr);
        tabs.resize(300, 100);
        QCOMPARE(tabs.CurrentIndex(), 0);
        // The spy is made after the first tab has become current by being added, so that selection
        // is not counted.
        QSignalSpy changed(&tabs, &COptionsTabCtrl::CurrentChanged);

        // Only the first of these four steps changes anything. The second click hits the tab that
        // is already current, the point (5, 5) lies in the page area above the tabs, and index 2
        // does not exist.
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.ItemRect(1).center());
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.ItemRect(1).center());
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(5, 5));
        tabs.SetCurrentIndex(2);
        QCOMPARE(tabs.CurrentIndex(), 1);
        QCOMPARE(changed.count(), 1);
        // The signal carries the old index first and the new one second.
        QCOMPARE(changed.at(0).at(0).toInt(), 0);
        QCOMPARE(changed.at(0).at(1).toInt(), 1);
    }
};

QTEST_MAIN(TestOptionsTabCtrl)
#include "TestOptionsTabCtrl.moc"
