/*
 * Fills a band with the button colour, edges it light at the top and left and dark at the bottom
 * and right, and writes a caption in it. Begin comes first, as it stores the painter, rectangle
 * and colours; DrawBand then cuts the stored rectangle down to the band, which is where
 * DrawCaption puts its text.
 */
#include "views/CBandPainter.h"

#include <QPainter>
#include <QPalette>

void CBandPainter::Begin(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    m_pDC = &painter;
    m_rect = rect;
    m_crHighlight = palette.color(QPalette::Light);
    m_crShadow = palette.color(QPalette::Dark);
    m_crFace = palette.color(QPalette::Button);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(palette.color(QPalette::ButtonText));
}

void CBandPainter::DrawBand(int height, bool bFromTop)
{
    // QRect's bottom is inclusive, hence the 1: height 20 from top 0 covers rows 0 to 19.
    if (bFromTop)
        m_rect.setBottom(m_rect.top() + height - 1);
    else
        m_rect.setTop(m_rect.bottom() - height + 1);
    m_pDC->fillRect(m_rect, m_crFace);
    // Saved and restored so that the caption still gets the text pen set in Begin.
    m_pDC->save();
    m_pDC->setPen(m_crHighlight);
    m_pDC->drawLine(m_rect.topLeft(), m_rect.topRight());
    m_pDC->drawLine(m_rect.topLeft(), m_rect.bottomLeft());
    m_pDC->setPen(m_crShadow);
    m_pDC->drawLine(m_rect.bottomLeft(), m_rect.bottomRight());
    m_pDC->drawLine(m_rect.topRight(), m_rect.bottomRight());
    m_pDC->restore();
}

void CBandPainter::DrawCaption(const QString& text, int indent)
{
    QRect rect = m_rect;
    int flags = Qt::TextSingleLine | Qt::AlignVCenter;
    if (indent == -1)
        flags |= Qt::AlignHCenter;
    else
        rect.setLeft(rect.left() + indent);
    m_pDC->drawText(rect, flags, text);
}
