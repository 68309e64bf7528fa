// Times the repaint of both hex context panes of the window, offscreen, at 16, 8 and 32 bytes a line:
// the files FIRST and SECOND are opened (not compared: their whole common length is taken as the
// compared range, so the panes shade, grey and frame as after a comparison), the panes 400 pixels high,
// and each run scrolls to a random line and repaints both panes at once: once painted into an image (the
// panes' own work, bytes read included) and once repainted on the screen (the offscreen platform's copy
// of the window, which grows with the window's width, included).
//
//   QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=EMPTY-FOLDER kiv-hex-bench FIRST SECOND [RUNS]
//
// Prints, for each width, the medians and the slowest of RUNS (default 100) in milliseconds and the peak
// memory of the process. The settings are the program's own: an empty folder, so that the window's
// panes share its width equally.
#include "app/CKivApp.h"
#include "app/CMainFrame.h"
#include "views/CFileView.h"
#include "views/CHexContext.h"
#include "views/CHexPane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSettings>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace
{
long PeakMemoryKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The window's width at which the panes take width bytes a line, or 0.
int WindowWidthFor(CMainFrame& frame, unsigned width)
{
    for (int pixels = 700; pixels <= 4000; pixels += 50)
    {
        frame.resize(pixels, 1000);
        QApplication::processEvents();
        if (frame.HexContext().Layout().Width() == width)
            return pixels;
    }
    return 0;
}

// Milliseconds of paint(pane) for both panes at runs random top lines, sorted.
template <typename FPaint> std::vector<double> Times(CMainFrame& frame, int runs, unsigned seed, FPaint paint)
{
    CHexContext& context = frame.HexContext();
    std::mt19937_64 random(seed);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
    {
        context.SetTopLine(random() % (context.LastTopLine() + 1));
        QElapsedTimer clock;
        clock.start();
        for (const ESide side : {kFirstSide, kSecondSide})
            paint(*frame.View(side).HexPane().viewport());
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times;
}

void Time(CMainFrame& frame, unsigned width, int runs)
{
    if (WindowWidthFor(frame, width) == 0)
    {
        std::printf("%2u bytes a line: no window width gives it\n", width);
        return;
    }
    QImage image(frame.View(kFirstSide).HexPane().viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const std::vector<double> painted =
        Times(frame, runs, width, [&image](QWidget& pane) { pane.render(&image); });
    const std::vector<double> repainted =
        Times(frame, runs, width + 1, [](QWidget& pane) { pane.repaint(); });
    std::printf("%2u bytes a line, %d lines, window %d px: painted median %.3f ms (slowest %.3f), "
                "repainted median %.3f ms (slowest %.3f), both panes; max RSS %ld KiB\n",
                width, frame.HexContext().VisibleLines(), frame.width(), painted[painted.size() / 2],
                painted.back(), repainted[repainted.size() / 2], repainted.back(), PeakMemoryKiB());
}
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: kiv-hex-bench FIRST SECOND [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 100;
    CKivApp::InitSettingsAndResources();
    QSettings().setValue(QStringLiteral("HexContext/Height"), 400);
    CMainFrame frame;
    frame.show();
    CComparisonState& state = frame.State();
    if (!frame.OpenFile(kFirstSide, argv[1]) || !frame.OpenFile(kSecondSide, argv[2]))
        return 2;
    frame.HexContext().SetShown(true);
    const std::uint64_t common = std::min(state.Slot(kFirstSide).m_nSize, state.Slot(kSecondSide).m_nSize);
    state.m_arrDiscrepancies.Start({0, 0, common}, 0);
    for (const unsigned width : {16U, 8U, 32U})
        Time(frame, width, runs);
    return 0;
}
