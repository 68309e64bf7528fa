// The window under a dark palette and under the light one: every text it paints stands out from its
// background as far as WCAG asks (4.5:1), and nothing is painted in a colour of its own where the
// palette has one.

#include "FrameTestSupport.h"
#include "options/CGeneralPage.h"
#include "options/COptionsBar.h"
#include "options/COptionsTabCtrl.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"
#include "views/CHexPane.h"
#include "widgets/Contrast.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QTest>
#include <memory>

namespace
{
// A dark palette as desktops set one: light text on dark faces.
QPalette DarkPalette()
{
    QPalette palette;
    const QColor window(53, 53, 53);
    const QColor text(230, 230, 230);
    for (const auto role : {QPalette::Window, QPalette::Button})
        palette.setColor(role, window);
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Light, QColor(80, 80, 80));
    palette.setColor(QPalette::Midlight, QColor(66, 66, 66));
    palette.setColor(QPalette::Mid, QColor(40, 40, 40));
    palette.setColor(QPalette::Dark, QColor(25, 25, 25));
    palette.setColor(QPalette::Shadow, QColor(10, 10, 10));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    return palette;
}

// The contrast of the text in area of image: its commonest colour is the background, the pixel that
// differs most from it the text.
double TextContrast(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
        {
            most = it.value();
            background = it.key();
        }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, ContrastRatio(QColor(it.key()), QColor(background)));
    return best;
}

double TextContrast(QWidget& widget, const QRect& area)
{
    const QImage image = widget.grab().toImage();
    const qreal scale = image.devicePixelRatio();
    const QRect scaled(area.topLeft() * scale, area.size() * scale);
    return TextContrast(image, scaled.intersected(image.rect()));
}
} // namespace

class TestPaletteContrast : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QApplication::setPalette(QPalette()); }

    void theTextsAreReadable_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark palette") << true;
        QTest::newRow("light palette") << false;
    }
    void theTextsAreReadable()
    {
        QFETCH(bool, dark);
        QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
        auto fixture = std::make_unique<CFrameFixture>();
        CMainFrame& frame = fixture->frame;
        // The offscreen screen is small at twice the scale: the window as large as on a real one.
        frame.resize(1000, 700);
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        fixture->Compare(QStringLiteral("one"), QByteArray(4096, 'A'), QStringLiteral("two"),
                         Differing(4096, {10, 20}));

        // Both tabs, the selected and the other, inside their edges.
        auto* tabs = frame.OptionsBar().findChild<COptionsTabCtrl*>();
        QVERIFY(tabs);
        for (int tab = 0; tab < tabs->Count(); ++tab)
        {
            const double contrast = TextContrast(*tabs, tabs->ItemRect(tab).adjusted(3, 3, -3, -3));
            QVERIFY2(contrast >= kReadableContrast,
                     qPrintable(QStringLiteral("tab %1: %2").arg(tab).arg(contrast)));
        }
        // A label and a check box of the page, the lists' rows and the hex panes' lines.
        QLabel* label = frame.OptionsBar().GeneralPage().findChild<QLabel*>();
        QVERIFY(TextContrast(*label, label->rect()) >= kReadableContrast);
        QCheckBox& follow = frame.OptionsBar().GeneralPage().FollowCheck();
        QVERIFY(TextContrast(follow, follow.rect()) >= kReadableContrast);
        for (const ESide side : {kFirstSide, kSecondSide})
        {
            CDiscrepancyList& list = frame.View(side).List();
            const QRect row(0, list.rowHeight(0), list.viewport()->width(), list.rowHeight(0));
            QVERIFY(TextContrast(*list.viewport(), row) >= kReadableContrast);
            CHexPane& pane = frame.View(side).HexPane();
            const QRect lines(0, 0, pane.viewport()->width() / 3, pane.viewport()->height());
            QVERIFY(TextContrast(*pane.viewport(), lines) >= kReadableContrast);
        }

        // The lamp's square is the status bar's own background.
        CLamp& lamp = frame.StatusBar().Lamp();
        const QImage image = lamp.grab().toImage();
        const QColor bar = frame.StatusBar().palette().color(frame.StatusBar().backgroundRole());
        QCOMPARE(image.pixelColor(QPoint((lamp.width() - 16) / 2, (lamp.height() - 16) / 2) *
                                  image.devicePixelRatio()),
                 bar);
    }
};

QTEST_MAIN(TestPaletteContrast)
#include "TestPaletteContrast.moc"
