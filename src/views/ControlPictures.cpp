/*
 * Lays the text out as one unpainted line and searches the glyph runs, which include those of any
 * fallback fonts, for a missing glyph.
 */
#include "views/ControlPictures.h"

#include <QFont>
#include <QGlyphRun>
#include <QTextLayout>

bool CanDraw(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // Glyph 0 is the font's "missing" glyph, the empty box.
    for (const QGlyphRun& run : runs)
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    // Text that yields no runs, such as an empty string, counts as not drawable.
    return !runs.isEmpty();
}

bool DrawsControlPictures(const QFont& font)
{
    QString pictures;
    for (char16_t picture = 0x2400; picture <= 0x2421; ++picture)
        pictures += QChar(picture);
    return CanDraw(font, pictures);
}
