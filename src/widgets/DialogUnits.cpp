/*
 * Measures the widget's font once per conversion and scales dialog units by it, rounding to whole
 * pixels.
 */
#include "widgets/DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace
{

QSize BaseUnits(const QWidget& widget)
{
    const QFontMetrics metrics(widget.font());
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // The alphabet holds both cases, hence the rounded halving: 364 pixels / 26 = 14, (14 + 1) / 2
    // = 7.
    return {(alphabet / 26 + 1) / 2, metrics.height()};
}

int Scale(int units, int base, int divisor)
{
    return (units * base + divisor / 2) / divisor;
}

} // namespace

QSize DialogSize(const QWidget& widget, int w, int h)
{
    const QSize base = BaseUnits(widget);
    return {Scale(w, base.width(), 4), Scale(h, base.height(), 8)};
}

void PlaceInDialogUnits(QWidget& child, int x, int y, int w, int h)
{
    const QWidget& reference = child.parentWidget() ? *child.parentWidget() : child;
    const QSize origin = DialogSize(reference, x, y);
    const QSize size = DialogSize(reference, w, h);
    const int height = std::max(size.height(), child.sizeHint().height());
    // Extra height is split evenly: 27 pixels needed where 23 were asked moves the top up by 2.
    child.setGeometry(origin.width(), origin.height() - (height - size.height()) / 2, size.width(), height);
}
