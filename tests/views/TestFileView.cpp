// The file view's layout: the two bands, the path field and the list, as the view is resized; and
// the bands' colours, taken from the palette.

#include "document/CComparisonState.h"
#include "support/CScriptedHost.h"
#include "views/CDiscrepancyList.h"
#include "views/CFirstFileView.h"

#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestFileView : public QObject
{
    Q_OBJECT

private slots:
    // The list reads its column widths from the settings: an empty settings folder of this test alone.
    void initTestCase()
    {
        Q_INIT_RESOURCE(kiv);
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    }

    void childrenFollowTheWidthAndKeepTheirRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("narrow") << 240 << 300;
        QTest::newRow("wide") << 900 << 500;
    }
    void childrenFollowTheWidthAndKeepTheirRows()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        CScriptedHost host;
        CComparisonState state(host, host);
        CFirstFileView view(state);
        view.resize(width, height);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int h = CFileView::MeasureComboHeight();
        QCOMPARE(view.PathField().geometry(), QRect(4, h - 1, width - 8, h));
        // Without a hex context pane the list fills the splitter it stands in.
        QCOMPARE(QRect(view.List().mapTo(&view, QPoint(0, 0)), view.List().size()),
                 QRect(0, 2 * h + 1, width, height - (2 * h + 1)));
    }

    void bandsArePaintedInTheButtonFace()
    {
        CScriptedHost host;
        CComparisonState state(host, host);
        CFirstFileView view(state);
        view.resize(300, 200);
        QPalette palette = view.palette();
        palette.setColor(QPalette::Button, QColor(20, 120, 220));
        view.setPalette(palette);
        const int h = CFileView::MeasureComboHeight();
        const QImage image = view.grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        // Inside the title band, right of its caption; and inside the information band, below the field.
        QCOMPARE(image.pixelColor(QPoint(290, (h - 2) / 2) * ratio), QColor(20, 120, 220));
        QCOMPARE(image.pixelColor(QPoint(150, 2 * h - 1) * ratio), QColor(20, 120, 220));
    }

private:
    QTemporaryDir m_settingsDir;
};

QTEST_MAIN(TestFileView)
#include "TestFileView.moc"
