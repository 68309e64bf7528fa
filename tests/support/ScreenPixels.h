#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

// What widget shows on the screen: the pixels last painted into its window, after the pending repaints,
// not a fresh rendering (which would show the current state whether or not it was repainted).
inline QImage ShownPixels(QWidget& widget)
{
    QCoreApplication::processEvents();
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    return widget.screen()
        ->grabWindow(widget.window()->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage();
}

// The screen shows what widget would paint now: no repaint that its state needed was missed.
inline bool ShowsItsState(QWidget& widget)
{
    const QImage shown = ShownPixels(widget);
    widget.repaint();
    return ShownPixels(widget) == shown;
}
