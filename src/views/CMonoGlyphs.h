#pragma once

#include <QFont>
#include <QRawFont>
#include <QString>
#include <unordered_map>

class QPainter;
class QPointF;

// The glyphs of a font for the characters that a hex pane draws, each looked up once, so that a line is
// drawn as a glyph run, one character a cell, without shaping text at every paint. A character that the
// font has no glyph for is drawn as text, with the font's fallback.
class CMonoGlyphs
{
public:
    void SetFont(const QFont& font);
    // Draws text at the baseline point origin, character i at origin + i cells, in the painter's pen;
    // blanks are left out.
    void Draw(QPainter& painter, const QPointF& origin, const QString& text, int nCellWidth) const;

private:
    quint32 GlyphOf(QChar c) const;

    QFont m_font;
    QRawFont m_raw;
    mutable std::unordered_map<char16_t, quint32> m_glyphs;
};
