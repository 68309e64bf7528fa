// The main window's placement, the splitter's pane widths and the lists' column widths across restarts.

#include "FrameTestSupport.h"
#include "app/CFileSplitterWnd.h"
#include "views/CDifferenceMap.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <memory>

// Feeds the main window raw stored strings, starts it, and compares both what it shows and what it
// writes back. Settings are the only link between two starts: init empties them before each test,
// Store plants a value, StartShown builds and shows a window, and Stored reads the result. A shown
// window saves its layout by the time it is destroyed, so the tests hold the frame in an inner
// block and read the settings only after that block ends. A second StartShown then plays the part
// of the restart.
class TestFramePlacement : public QObject
{
    Q_OBJECT

private:
    static QString Stored(const QString& key) { return QSettings().value(key).toString(); }
    // The local QSettings object hands its change over when it is destroyed at the end of the
    // function, so a window started afterwards reads the new value.
    static void Store(const QString& key, const QString& value)
    {
        QSettings settings;
        settings.setValue(key, value);
    }
    // The caller owns the window, and destroying it is what triggers saving. Keep the pointer in a
    // block of its own when the saved values are to be read afterwards.
    static std::unique_ptr<CMainFrame> StartShown()
    {
        auto frame = std::make_unique<CMainFrame>();
        frame->ShowAsPlaced();
        // QVERIFY returns without a value on failure, so it cannot stand in a function that
        // returns a pointer. A window that is not exposed in time gives only a warning here, and
        // the caller's own checks decide.
        if (!QTest::qWaitForWindowExposed(frame.get()))
            qWarning("window not exposed");
        return frame;
    }
    // Drags the bar dx pixels sideways with the mouse.
    static void Drag(QWidget& handle, int dx)
    {
        const QPoint from = handle.rect().center();
        const QPoint to = from + QPoint(dx, 0);
        // The events go straight to the handle, so a point may lie outside its rectangle: with dx
        // -100 the move is sent to 100 pixels left of the centre. The global position is worked
        // out anew for each event, from where the handle stands at that moment.
        auto send = [&handle](QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
        {
            QMouseEvent event(type, at, handle.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(&handle, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        // The button set is empty on release because it describes the state after the event, when
        // the left button is already up.
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // Removes the whole MainWinPos group, Placement included, so it must run before a test stores
    // its own placement. The temporary window is never shown and therefore writes nothing back.
    static QSize DefaultSize()
    {
        QSettings().remove(QStringLiteral("MainWinPos"));
        return CMainFrame().size();
    }

private slots:
    // Runs before each data row too, so what one row's window saved cannot reach the next row.
    void init() { UseEmptyTestSettings(); }

    void firstStartIsNormalAtTheDefaultSize()
    {
        const QSize defaultSize = DefaultSize();
        auto frame = StartShown();
        QVERIFY(frame->isVisible());
        // The mask leaves out the active flag, which a freshly shown window may or may not carry.
        QCOMPARE(frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), Qt::WindowNoState);
        QCOMPARE(frame->size(), defaultSize);
        QCOMPARE(frame->windowTitle(), QStringLiteral("Kivanor"));
    }

    // Every stored value is outside input: whatever it holds, the window starts on the screen at a size
    // the screen holds, and what is saved at the end is the rectangle the window had.
    void storedPlacementIsBoundedToTheScreen_data()
    {
        // The string holds x, y, width, height and a state, where 1 is normal and 3 is maximised.
        // The third and fourth numbers are a size, not a right and bottom edge.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QSize>("size"); // an invalid size: the default one
        // A missing state number is enough to drop the whole placement, even though the four
        // numbers present would make a usable rectangle.
        QTest::newRow("four numbers") << "10 20 300 400" << QSize();
        QTest::newRow("words") << "CW_USEDEFAULT CW_USEDEFAULT CW_USEDEFAULT CW_USEDEFAULT SW_SHOWNORMAL"
                               << QSize();
        QTest::newRow("a number cut by text") << "10 20 30x0 400 1" << QSize();
        QTest::newRow("no width") << "10 20 0 400 1" << QSize();
        QTest::newRow("negatives") << "-10 -20 -300 -400 1" << QSize();
        QTest::newRow("out of range") << "10 20 300 99999999999 1" << QSize();
        QTest::newRow("thirty digits") << "10 20 300000000000000000000000000000 400 1" << QSize();
        QTest::newRow("empty") << "" << QSize();
        // A size too large for the screen is not cut down to fit: the window falls back to its
        // default size.
        QTest::newRow("larger than the screen") << "0 0 60000 50000 1" << QSize();
        QTest::newRow("two billion pixels square") << "0 0 2000000000 2000000000 1" << QSize();
        // 2147483000 + 2000 is 2147485000, past the largest int, 2147483647. In the next row
        // 2147483000 + 500 is 2147483500, which still fits, and there the stored size is kept.
        QTest::newRow("right and bottom beyond an int") << "2147483000 2147483000 2000 2000 1" << QSize();
        QTest::newRow("the same with a size that fits")
            << "2147483000 2147483000 500 400 1" << QSize(500, 400);
        QTest::newRow("the whole int range") << "-2147483648 -2147483648 2147483647 2147483647 1" << QSize();
        // Only the place is given up here. The size of 700 by 500 survives, and the window is
        // brought back to where it meets the screen.
        QTest::newRow("a place off every screen") << "-9000 -9000 700 500 1" << QSize(700, 500);
    }
    void storedPlacementIsBoundedToTheScreen()
    {
        QFETCH(QString, stored);
        QFETCH(QSize, size);
        // The default size has to be taken before the Store below, since DefaultSize deletes the
        // placement key.
        const QSize expected = size.isValid() ? size : DefaultSize();
        Store(QStringLiteral("MainWinPos/Placement"), stored);
        QRect used;
        {
            auto frame = StartShown();
            QCOMPARE(frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), Qt::WindowNoState);
            QCOMPARE(frame->size(), expected);
            // The window with its frame must touch the usable area of its screen; it need not lie
            // wholly inside.
            QVERIFY(frame->screen()->availableGeometry().intersects(frame->frameGeometry()));
            frame->grab(); // paints
            // For a window pos() counts the window manager's frame and size() does not. The stored
            // string uses the same mix, so the rectangle is built this way and not from
            // geometry().
            used = QRect(frame->pos(), frame->size());
        }
        QCOMPARE(
            Stored(QStringLiteral("MainWinPos/Placement")),
            QStringLiteral("%1 %2 %3 %4 1").arg(used.x()).arg(used.y()).arg(used.width()).arg(used.height()));
    }

    void aWindowNeverShownSavesNothing()
    {
        // The planted size is one a shown window would refuse and replace on saving, so finding it
        // unchanged proves that nothing was written.
        Store(QStringLiteral("MainWinPos/Placement"), QStringLiteral("0 0 60000 50000 1"));
        {
            CMainFrame frame;
        }
        QCOMPARE(Stored(QStringLiteral("MainWinPos/Placement")), QStringLiteral("0 0 60000 50000 1"));
    }

    void normalPlacementRoundTrips()
    {
        Store(QStringLiteral("MainWinPos/Placement"), QStringLiteral("100 120 600 500 1"));
        {
            auto frame = StartShown();
            QCOMPARE(frame->pos(), QPoint(100, 120));
            QCOMPARE(frame->size(), QSize(600, 500));
            // Moving and resizing after the start makes the saved string differ from the loaded
            // one, so merely keeping the old value would fail the test.
            frame->resize(500, 400);
            frame->move(30, 40);
        }
        QCOMPARE(Stored(QStringLiteral("MainWinPos/Placement")), QStringLiteral("30 40 500 400 1"));
    }

    void closedMaximisedRestartsMaximised()
    {
        {
            auto frame = StartShown();
            frame->showMaximized();
            // The window system may confirm the maximised state later, so the check repeats while
            // events are processed. Closing earlier could save a normal window.
            QTRY_VERIFY(frame->isMaximized());
            frame->close();
        }
        // Only the state at the end is compared, because the rectangle before it depends on the
        // screen.
        QVERIFY(Stored(QStringLiteral("MainWinPos/Placement")).endsWith(QStringLiteral(" 3")));
        auto frame = StartShown();
        QVERIFY(frame->isMaximized());
    }

    // With no stored pane widths the panes are equal, also after the window is resized, until the bar
    // is dragged; from then on a resize goes to the right pane.
    void firstStartSharesTheWidthEqually()
    {
        Store(QStringLiteral("MainWinPos/Placement"), QStringLiteral("0 0 780 700 1"));
        auto frame = StartShown();
        CFileSplitterWnd& splitter = frame->Splitter();
        // The panes and the bar must fill the splitter exactly. One pixel of difference is allowed
        // because an odd width cannot be halved: 385 becomes 192 and 193.
        const auto equal = [&splitter]
        {
            const QList<int> widths = splitter.sizes();
            return widths[0] + widths[1] + splitter.handleWidth() == splitter.width() &&
                   std::abs(widths[0] - widths[1]) <= 1;
        };
        QVERIFY(equal());
        // The splitter takes the width beside the difference map.
        QVERIFY(splitter.width() >= frame->centralWidget()->width() - frame->DifferenceMap().width() - 8);
        QVERIFY(std::abs(splitter.sizes()[0] - splitter.width() / 2) <= 4);
        frame->resize(1400, 700);
        QTRY_VERIFY(equal());

        Drag(*splitter.handle(1), -100);
        const int left = splitter.sizes()[0];
        // Before the drag each pane had half of what the bar leaves, so moving the bar 100 pixels
        // left takes exactly 100 from the left pane.
        QCOMPARE(left, (splitter.width() - splitter.handleWidth()) / 2 - 100);
        // What stands beside the splitter keeps its width.
        const int beside = 1400 - splitter.width();
        frame->resize(1200, 700);
        // Waits until the layout has passed the new width on to the splitter; reading the pane
        // sizes sooner could give the old ones. The window loses 200 pixels and the right pane
        // bears them all.
        QTRY_COMPARE(splitter.width(), 1200 - beside);
        QCOMPARE(splitter.sizes()[0], left);
    }

    void movedBarIsThereAtTheNextStart()
    {
        Store(QStringLiteral("MainWinPos/Placement"), QStringLiteral("0 0 780 700 1"));
        int rightWidth = 0;
        {
            auto frame = StartShown();
            // The two sizes ask for 1350 pixels in a window 780 wide. The left pane gets its 350
            // and the right one what remains, so the right width is read back instead of assumed.
            frame->Splitter().setSizes({350, 1000});
            rightWidth = frame->Splitter().sizes()[1];
            QCOMPARE(frame->Splitter().sizes()[0], 350);
        }
        // Each pane is stored as a pair of numbers, the second being its width.
        QCOMPARE(Stored(QStringLiteral("SplitterPos/View_0")),
                 QStringLiteral("-1 350 -1 %1").arg(rightWidth));
        auto frame = StartShown();
        QCOMPARE(frame->Splitter().sizes()[0], 350);
    }

    void storedPaneWidthsAreReadSafely_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("leftWidth"); // -1: what the right pane's minimum leaves
        QTest::newRow("below the minimum") << "-1 120 -1 800" << 200;
        QTest::newRow("a hidden column is read as none") << "0 300 -1 600" << 300;
        QTest::newRow("only the left width") << "-1 320" << 320;
        // The key exists but yields no number, and the left pane then gets 390, half of the
        // window's 780.
        QTest::newRow("nothing readable") << "wide" << 390;
        QTest::newRow("a number out of range keeps the rest") << "-1 99999999999 -1 300" << 390;
        // A negative width is raised to the minimum of 200 like any small one; it does not lead to
        // 390 as an unreadable one does.
        QTest::newRow("negatives") << "-1 -5 -1 -5" << 200;
        // Added as ints, these two widths would overflow. The left pane must stop where the right
        // one still has its 200.
        QTest::newRow("the largest widths") << "-1 2147483647 -1 2147483647" << -1;
        QTest::newRow("the largest left width") << "-1 2147483647 -1 200" << -1;
    }
    void storedPaneWidthsAreReadSafely()
    {
        QFETCH(QString, stored);
        QFETCH(int, leftWidth);
        Store(QStringLiteral("MainWinPos/Placement"), QStringLiteral("0 0 780 700 1"));
        Store(QStringLiteral("SplitterPos/View_0"), stored);
        {
            auto frame = StartShown();
            const QList<int> widths = frame->Splitter().sizes();
            if (leftWidth < 0)
                QCOMPARE(widths[1], 200);
            else
                QCOMPARE(widths[0], leftWidth);
            QVERIFY(widths[1] >= 200);
            QVERIFY(widths[0] + widths[1] <= frame->Splitter().width());
            // Replaces the expected value with the real width, so that the -1 rows can also be
            // compared with what was saved.
            leftWidth = widths[0];
        }
        const QStringList saved = Stored(QStringLiteral("SplitterPos/View_0")).split(QLatin1Char(' '));
        QCOMPARE(saved.size(), 4);
        QCOMPARE(saved[1].toInt(), leftWidth);
        QVERIFY(saved[3].toInt() >= 200 && saved[1].toInt() + saved[3].toInt() <= 780);
    }

    void bothPanesKeepTheirMinimumWhenDragged()
    {
        Store(QStringLiteral("MainWinPos/Placement"), QStringLiteral("0 0 780 700 1"));
        auto frame = StartShown();
        CFileSplitterWnd& splitter = frame->Splitter();
        // A splitter that lets its panes collapse would hide a pane given size 0; here it comes
        // back at 200.
        splitter.setSizes({0, 2000});
        QCOMPARE(splitter.sizes()[0], 200);
        splitter.setSizes({2000, 0});
        QCOMPARE(splitter.sizes()[1], 200);
    }

    // 0 stands for the width the list was made with (the Address column's is measured in its font).
    void storedColumnWidthsAreReadSafely_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("words") << "wide" << QList<int>({0, 120, 120});
        QTest::newRow("too few numbers") << "300" << QList<int>({300, 120, 120});
        // Reading stops at the text: 90 and 80 are taken, but the 70 behind it is not, so the
        // third column keeps 120.
        QTest::newRow("a number cut by text") << "90 80x0 70" << QList<int>({90, 80, 120});
        QTest::newRow("no width and negatives") << "0 -5 -2147483648" << QList<int>({0, 120, 120});
        // Both large numbers are refused one by one and the 80 after them still counts, whereas
        // the thirty digits in the next row also cost the 50 and 60 that follow.
        QTest::newRow("beyond a column's largest") << "16777216 16777215 80" << QList<int>({0, 120, 80});
        QTest::newRow("thirty digits") << "300000000000000000000000000000 50 60" << QList<int>({0, 120, 120});
    }
    void storedColumnWidthsAreReadSafely()
    {
        QFETCH(QString, stored);
        QFETCH(QList<int>, widths);
        // Measured on a window of its own before the value is stored. That window saves its column
        // widths as it goes, so storing first would let it overwrite the test's string.
        const int madeWidth = StartShown()->View(kFirstSide).List().horizontalHeader()->sectionSize(0);
        Store(QStringLiteral("Columns_First/Width"), stored);
        auto frame = StartShown();
        const QHeaderView* header = frame->View(kFirstSide).List().horizontalHeader();
        if (widths[0] == 0)
            widths[0] = madeWidth;
        QCOMPARE(QList<int>({header->sectionSize(0), header->sectionSize(1), header->sectionSize(2)}),
                 widths);
    }

    void columnWidthsAreRestoredPerList()
    {
        // Only the first list has stored widths, so the second must come up with the ones it was
        // made with.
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
            // Changes a single column of the second list. Afterwards the first list's key must
            // still hold its old widths, which shows that the two lists do not share a setting.
            frame->View(kSecondSide).List().horizontalHeader()->resizeSection(1, 66);
        }
        QCOMPARE(Stored(QStringLiteral("Columns_First/Width")), QStringLiteral("200 50 80"));
        QCOMPARE(Stored(QStringLiteral("Columns_Second/Width")),
                 QStringLiteral("%1 66 120").arg(addressWidth));
    }
};

QTEST_MAIN(TestFramePlacement)
#include "TestFramePlacement.moc"
