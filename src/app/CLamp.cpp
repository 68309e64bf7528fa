/*
 * Turns a comparison state into one of four disc images: setting a state stores it and repaints at
 * once, and painting reads the stored state back to choose the image.
 */
#include "app/CLamp.h"

#include <QEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace
{
constexpr int kDiscSize = 16;

const char* DiscFile(ELamp state)
{
    switch (state)
    {
    case ELamp::Same:
        return ":/res/lamp-green.svg";
    case ELamp::Different:
        return ":/res/lamp-red.svg";
    case ELamp::Unfinished:
        return ":/res/lamp-amber.svg";
    case ELamp::Idle:
        // Idle, like a value outside the enumeration, leaves the switch and gets the grey disc.
        break;
    }
    return ":/res/lamp-grey.svg";
}
} // namespace

CLamp::CLamp(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(50);
    setMinimumHeight(kDiscSize + 2);
}

void CLamp::SetLamp(ELamp state)
{
    m_nLampState = state;
    // The lamp is lit only while a message box is open, so it is painted now, not at the next event.
    repaint();
}

QSize CLamp::sizeHint() const
{
    return QSize(50, kDiscSize + 2);
}

void CLamp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Centres the disc in whatever height the bar gives: at 50 wide its left edge is (50 - 16) / 2
    // = 17.
    const QRect disc(QPoint((width() - kDiscSize) / 2, (height() - kDiscSize) / 2),
                     QSize(kDiscSize, kDiscSize));
    painter.fillRect(disc, palette().color(backgroundRole()));
    QSvgRenderer renderer(QString::fromLatin1(DiscFile(m_nLampState)));
    renderer.render(&painter, disc);
}

void CLamp::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
