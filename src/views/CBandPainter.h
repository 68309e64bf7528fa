#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;
class QPalette;

// Paints a raised band with an optional caption, as the file views show their title and information
// bands. Begin takes the colours from the palette each time, so the bands follow a palette change.
class CBandPainter
{
public:
    virtual ~CBandPainter() = default;

    // The painter is not owned and must outlive the drawing calls that follow.
    void Begin(QPainter& painter, const QRect& rect, const QPalette& palette);
    // The band is the top (bFromTop) or bottom height pixels of the rectangle given to Begin.
    void DrawBand(int height, bool bFromTop);
    // One line, vertically centred in the band; indent -1 centres it horizontally, otherwise it starts
    // indent pixels from the band's left edge.
    void DrawCaption(const QString& text, int indent);

private:
    QColor m_crFace;
    QColor m_crShadow;
    QColor m_crHighlight;
    QRect m_rect;
    QPainter* m_pDC = nullptr;
};
