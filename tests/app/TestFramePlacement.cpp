// The main window's placement, the splitter's pane widths and the lists' column widths across restarts.

#include "FrameTestSupport.h"
#include "app/CFileSplitterWnd.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <memory>

class TestFramePlacement : public QObject
{
    Q_OBJECT

private:
    static QString Stored(const QString& key) { return QSettings().value(key).toString(); }
    static void Store(const QString& key, const QString& value)
    {
        QSettings settings;
        settings.setValue(key, value);
    }
    static std::unique_ptr<CMainFrame> StartShown()
    {
        auto frame = std::make_unique<CMainFrame>();
        frame->ShowAsPlaced();
        if (!QTest::qWaitForWindowExposed(frame.get()))
            qWarning("window not exposed");
        return frame;
    }
    // Drags the bar dx pixels sideways with the mouse.
    static void Drag(QWidget& handle, int dx)
    {
        const QPoint from = handle.rect().center();
        const QPoint to = from + QPoint(dx, 0);
        auto send = [&handle](QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
        {
            QMouseEvent event(type, at, handle.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(&handle, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    static QSize DefaultSize()
    {
        QSettings().remove(QStringLiteral("MainWinPos"));
        return CMainFrame().size();
    }

private slots:
    void init() { UseEmptyTestSettings(); }

    void firstStartIsNormalAtTheDefaultSize()
    {
        const QSize defaultSize = DefaultSize();
        auto frame = StartShown();
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), Qt::WindowNoState);
        QCOMPARE(frame->size(), defaultSize);
        QCOMPARE(frame->windowTitle(), QStringLiteral("Kivanor"));
    }

    void malformedPlacementFallsBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("four numbers") << "10 20 300 400";
        QTest::newRow("words") << "CW_USEDEFAULT CW_USEDEFAULT CW_USEDEFAULT CW_USEDEFAULT SW_SHOWNORMAL";
        QTest::newRow("a number cut by text") << "10 20 30x0 400 1";
        QTest::newRow("no width") << "10 20 0 400 1";
        QTest::newRow("negative height") << "10 20 300 -4 1";
        QTest::newRow("out of range") << "10 20 300 99999999999 1";
        QTest::newRow("empty") << "";
    }
    void malformedPlacementFallsBack()
    {
        QFETCH(QString, stored);
        const QSize defaultSize = DefaultSize();
        Store(QStringLiteral("MainWinPos/Placement"), stored);
        auto frame = StartShown();
        QCOMPARE(frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), Qt::WindowNoState);
        QCOMPARE(frame->size(), defaultSize);
    }

    void normalPlacementRoundTrips()
    {
        Store(QStringLiteral("MainWinPos/Placement"), QStringLiteral("100 120 900 600 1"));
        {
            auto frame = StartShown();
            QCOMPARE(frame->pos(), QPoint(100, 120));
            QCOMPARE(frame->size(), QSize(900, 600));
            frame->resize(800, 500);
            frame->move(30, 40);
        }
        QCOMPARE(Stored(QStringLiteral("MainWinPos/Placement")), QStringLiteral("30 40 800 500 1"));
    }

    void aPlaceOffEveryScreenKeepsOnlyTheSize()
    {
        Store(QStringLiteral("MainWinPos/Placement"), QStringLiteral("-9000 -9000 700 500 1"));
        auto frame = StartShown();
        QCOMPARE(frame->size(), QSize(700, 500));
        QVERIFY(frame->screen()->availableGeometry().intersects(frame->frameGeometry()));
    }

    void closedMaximisedRestartsMaximised()
    {
        {
            auto frame = StartShown();
            frame->showMaximized();
            QTRY_VERIFY(frame->isMaximized());
            frame->close();
        }
        QVERIFY(Stored(QStringLiteral("MainWinPos/Placement")).endsWith(QStringLiteral(" 3")));
        auto frame = StartShown();
        QVERIFY(frame->isMaximized());
    }

    // With no stored pane widths the panes are equal, also after the window is resized, until the bar
    // is dragged; from then on a resize goes to the right pane.
    void firstStartSharesTheWidthEqually()
    {
        Store(QStringLiteral("MainWinPos/Placement"), QStringLiteral("0 0 1000 700 1"));
        auto frame = StartShown();
        CFileSplitterWnd& splitter = frame->Splitter();
        const auto equal = [&splitter]
        {
            const QList<int> widths = splitter.sizes();
            return widths[0] + widths[1] + splitter.handleWidth() == splitter.width() &&
                   std::abs(widths[0] - widths[1]) <= 1;
        };
        QVERIFY(equal());
        QVERIFY(std::abs(splitter.sizes()[0] - frame->centralWidget()->width() / 2) <= 4);
        frame->resize(1400, 700);
        QTRY_VERIFY(equal());

        Drag(*splitter.handle(1), -100);
        const int left = splitter.sizes()[0];
        QCOMPARE(left, (1400 - splitter.handleWidth()) / 2 - 100);
        frame->resize(1200, 700);
        QTRY_COMPARE(splitter.width(), 1200);
        QCOMPARE(splitter.sizes()[0], left);
    }

    void movedBarIsThereAtTheNextStart()
    {
        Store(QStringLiteral("MainWinPos/Placement"), QStringLiteral("0 0 1000 700 1"));
        int rightWidth = 0;
        {
            auto frame = StartShown();
            frame->Splitter().setSizes({350, 1000});
            rightWidth = frame->Splitter().sizes()[1];
            QCOMPARE(frame->Splitter().sizes()[0], 350);
        }
        QCOMPARE(Stored(QStringLiteral("SplitterPos/View_0")),
                 QStringLiteral("-1 350 -1 %1").arg(rightWidth));
        auto frame = StartShown();
        QCOMPARE(frame->Splitter().sizes()[0], 350);
    }

    void storedPaneWidthsAreReadSafely_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("leftWidth");
        QTest::newRow("below the minimum") << "-1 120 -1 800" << 200;
        QTest::newRow("a hidden column is read as none") << "0 300 -1 600" << 300;
        QTest::newRow("only the left width") << "-1 320" << 320;
        QTest::newRow("nothing readable") << "wide" << 500;
    }
    void storedPaneWidthsAreReadSafely()
    {
        QFETCH(QString, stored);
        QFETCH(int, leftWidth);
        Store(QStringLiteral("MainWinPos/Placement"), QStringLiteral("0 0 1000 700 1"));
        Store(QStringLiteral("SplitterPos/View_0"), stored);
        auto frame = StartShown();
        const QList<int> widths = frame->Splitter().sizes();
        QCOMPARE(widths[0], leftWidth);
        QVERIFY(widths[1] >= 200);
    }

    void bothPanesKeepTheirMinimumWhenDragged()
    {
        Store(QStringLiteral("MainWinPos/Placement"), QStringLiteral("0 0 1000 700 1"));
        auto frame = StartShown();
        CFileSplitterWnd& splitter = frame->Splitter();
        splitter.setSizes({0, 2000});
        QCOMPARE(splitter.sizes()[0], 200);
        splitter.setSizes({2000, 0});
        QCOMPARE(splitter.sizes()[1], 200);
    }

    void columnWidthsAreRestoredPerList()
    {
        Store(QStringLiteral("Columns_First/Width"), QStringLiteral("200 50 80"));
        int addressWidth = 0;
        {
            auto frame = StartShown();
            const QHeaderView* first = frame->View(kFirstSide).List().horizontalHeader();
            const QHeaderView* second = frame->View(kSecondSide).List().horizontalHeader();
            QCOMPARE(QList<int>({first->sectionSize(0), first->sectionSize(1), first->sectionSize(2)}),
                     QList<int>({200, 50, 80}));
            addressWidth = second->sectionSize(0);
            QVERIFY(addressWidth > 120);
            QCOMPARE(QList<int>({second->sectionSize(1), second->sectionSize(2)}), QList<int>({120, 120}));
            frame->View(kSecondSide).List().horizontalHeader()->resizeSection(1, 66);
        }
        QCOMPARE(Stored(QStringLiteral("Columns_First/Width")), QStringLiteral("200 50 80"));
        QCOMPARE(Stored(QStringLiteral("Columns_Second/Width")),
                 QStringLiteral("%1 66 120").arg(addressWidth));
    }
};

QTEST_MAIN(TestFramePlacement)
#include "TestFramePlacement.moc"
