#include "options/COptionsTabCtrl.h"

#include "widgets/Contrast.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace
{

constexpr int kTabLeft = 2;    // where the first tab starts
constexpr int kTextMargin = 3; // between a tab's edges and its text

// A channel of 200 at factor 1.5 gives 300 and is capped at 255; 101 at 0.75 gives 75.75 and
// becomes 75.
int Channel(int value, double factor)
{
    return std::min(static_cast<int>(value * factor), 255);
}

QColor Scaled(const QColor& colour, double factor)
{
    // Alpha is not carried over, so the result is opaque.
    return QColor(Channel(colour.red(), factor), Channel(colour.green(), factor),
                  Channel(colour.blue(), factor));
}

// A rectangle from its edges, right and bottom exclusive.
QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

COptionsTabCtrl::COptionsTabCtrl(QWidget* parent) : QWidget(parent) {}

int COptionsTabCtrl::AddTab(const QString& text, QWidget* page)
{
    m_arrTabs.push_back({text, page});
    // The first tab becomes current without CurrentChanged, so the owner has to set the initial
    // visibility of the pages itself.
    if (m_nCurrent < 0)
        m_nCurrent = 0;
    update();
    return Count() - 1;
}

void COptionsTabCtrl::SetCurrentIndex(int index)
{
    if (index < 0 || index >= Count() || index == m_nCurrent)
        return;
    const int previous = m_nCurrent;
    // Stored before the signal, so a listener that asks for CurrentIndex gets the new tab.
    m_nCurrent = index;
    update();
    emit CurrentChanged(previous, index);
}

QString COptionsTabCtrl::TabText(int index) const
{
    // at() throws std::out_of_range for a bad index; a negative one turns into a huge unsigned
    // value and throws as well.
    return m_arrTabs.at(static_cast<std::size_t>(index)).strText;
}

QString COptionsTabCtrl::ShownText(int index) const
{
    // An unsqueezed tab is its text plus 12 pixels, and 6 are taken off here. A text of 40 pixels
    // has 46 to stand in, so only tabs limited by the even share are cut.
    const int width = ItemRect(index).width() - 2 * kTextMargin;
    return fontMetrics().elidedText(TabText(index), Qt::ElideRight, width);
}

QWidget* COptionsTabCtrl::Page(int index) const
{
    return m_arrTabs.at(static_cast<std::size_t>(index)).pPage;
}

int COptionsTabCtrl::TabHeight() const
{
    return fontMetrics().height() + 7;
}

QRect COptionsTabCtrl::ItemRect(int index) const
{
    // Tabs take the width of their text; when the row is too narrow for all of them they share it evenly.
    const int share = (width() - 2 * kTabLeft) / std::max(Count(), 1);
    // The 3 pixels below the row leave room for the selected tab, which paintEvent extends 2
    // pixels downwards.
    const int top = height() - TabHeight() - 3;
    int left = kTabLeft;
    int right = left;
    // Each tab starts where the one before it ends, so the widths are summed from the first. At a
    // width of 300 with two tabs the share is 148; texts of 40 and 60 pixels give tabs from 2 to
    // 54 and from 54 to 126.
    for (int i = 0; i <= index; ++i)
    {
        left = right;
        right = left + std::min(fontMetrics().horizontalAdvance(TabText(i)) + 4 * kTextMargin, share);
    }
    return Edges(left, top, right, top + TabHeight());
}

COptionsTabCtrl::CColours COptionsTabCtrl::Colours() const
{
    const QPalette& colours = palette();
    const QColor face = colours.color(QPalette::Button);
    return {face,
            Brighten(face, 1.5),
            Darken(face, 0.75),
            colours.color(QPalette::Shadow),
            colours.color(QPalette::WindowText),
            Subdued(colours.color(QPalette::ButtonText), face, 0.5)};
}

QColor COptionsTabCtrl::Brighten(const QColor& colour, double factor)
{
    return Scaled(colour, std::max(factor, 1.0));
}

QColor COptionsTabCtrl::Darken(const QColor& colour, double factor)
{
    return Scaled(colour, std::clamp(factor, 0.0, 1.0));
}

void COptionsTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const CColours colours = Colours();
    painter.fillRect(rect(), colours.face);

    // The border of the page area, its lower edge in the shadow colour under the tabs.
    const int right = width();
    const int bottom = height() - TabHeight() - 3;
    painter.fillRect(Edges(0, 0, right - 1, 1), colours.light);
    painter.fillRect(Edges(0, 0, 1, bottom - 1), colours.light);
    painter.fillRect(Edges(right - 1, 0, right, bottom), colours.dark);
    painter.fillRect(Edges(0, bottom - 1, right, bottom), colours.shadow);

    // Unselected tabs from the last, so that each separator lies over its right neighbour.
    for (int i = Count() - 1; i >= 0; --i)
    {
        if (i == m_nCurrent)
            continue;
        // DrawItem adds these 2 pixels back for the fill, while the separator gets only 1. With a
        // TabHeight of 20 the fill is 20 high and the separator 19.
        const QRect item = ItemRect(i).adjusted(0, 0, 0, -2);
        DrawItem(painter, item, i, false, colours);
        DrawItemBorder(painter, item, false, colours);
    }
    if (m_nCurrent >= 0)
    {
        // Raised by 2 pixels, the tab's fill covers the shadow line under the page area, which
        // makes the two look joined. It must be drawn last for that.
        const QRect item = ItemRect(m_nCurrent).adjusted(0, -2, 0, 2);
        DrawItem(painter, item, m_nCurrent, true, colours);
        DrawItemBorder(painter, item, true, colours);
    }
}

void COptionsTabCtrl::DrawItem(QPainter& painter, const QRect& rect, int index, bool selected,
                               const CColours& colours) const
{
    // The selected tab leaves its last row free for the shadow line that DrawItemBorder puts
    // there.
    const QRect fill = rect.adjusted(0, 0, 0, selected ? -1 : 2);
    painter.fillRect(fill, colours.face);

    // The selected rectangle starts 2 pixels higher, so an offset of 4 puts its text 1 pixel above
    // that of the other tabs.
    const QRect text = fill.adjusted(kTextMargin, selected ? 4 : 3, -kTextMargin, 0);
    painter.setPen(selected ? colours.selectedText : colours.unselectedText);
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, ShownText(index));
}

void COptionsTabCtrl::DrawItemBorder(QPainter& painter, const QRect& rect, bool selected,
                                     const CColours& colours) const
{
    const int left = rect.x();
    // Computed from the width because QRect::right() is one less than the exclusive edge that
    // Edges expects.
    const int right = rect.x() + rect.width();
    const int top = rect.y();
    const int bottom = rect.y() + rect.height() + (selected ? -1 : 1);
    if (selected)
    {
        painter.fillRect(Edges(left, top, left + 1, bottom), colours.light);
        painter.fillRect(Edges(right - 1, top, right, bottom), colours.shadow);
        painter.fillRect(Edges(left, bottom, right, bottom + 1), colours.shadow);
    }
    else
        painter.fillRect(Edges(right, top, right + 1, bottom), colours.dark);
}

void COptionsTabCtrl::mousePressEvent(QMouseEvent* event)
{
    for (int i = 0; i < Count(); ++i)
    {
        // Tests the unraised rectangles, which do not overlap, so one tab at most matches.
        if (ItemRect(i).contains(event->position().toPoint()))
        {
            SetCurrentIndex(i);
            return;
        }
    }
    // Presses outside the tabs get the default QWidget handling.
    QWidget::mousePressEvent(event);
}
