/*
 * Turns a string into one glyph run on a fixed cell grid, with a per-font cache of glyph indexes
 * and a text fallback for single characters.
 */
#include "views/CMonoGlyphs.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPointF>
#include <QVector>

void CMonoGlyphs::SetFont(const QFont& font)
{
    m_font = font;
    m_raw = QRawFont::fromFont(font);
    // Glyph indexes mean something only within their own font, so the cache goes with it.
    m_glyphs.clear();
}

quint32 CMonoGlyphs::GlyphOf(QChar c) const
{
    const auto found = m_glyphs.find(c.unicode());
    if (found != m_glyphs.end())
        return found->second;
    quint32 glyph = 0;
    int count = 1;
    const bool bFound = m_raw.isValid() && m_raw.supportsCharacter(c) &&
                        m_raw.glyphIndexesForChars(&c, 1, &glyph, &count) && count == 1;
    // Index 0 stands for "no glyph" and is cached too, so a missing character does not repeat the
    // font lookup.
    m_glyphs.emplace(c.unicode(), bFound ? glyph : 0);
    return bFound ? glyph : 0;
}

void CMonoGlyphs::Draw(QPainter& painter, const QPointF& origin, const QString& text, int nCellWidth) const
{
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    glyphs.reserve(text.size());
    positions.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        if (text[i] == QLatin1Char(' '))
            continue;
        // The offset is relative to origin: with cells 8 wide, character 3 lies at 24, whether or
        // not blanks came before it.
        const QPointF at(static_cast<qreal>(i * nCellWidth), 0);
        if (const quint32 glyph = GlyphOf(text[i]); glyph != 0)
        {
            glyphs.append(glyph);
            positions.append(at);
        }
        else
        {
            painter.setFont(m_font);
            painter.drawText(origin + at, QString(text[i]));
        }
    }
    if (glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(origin, run);
}
