#pragma once

#include <QString>

class QFont;

// Whether font, with the fallback fonts Qt finds for it, has a glyph for every character of text.
bool CanDraw(const QFont& font, const QString& text);

// Whether font can draw the control pictures U+2400 to U+2421 that stand for the control bytes in the
// lists and on paper. Many fonts have none of them; without them the cells fall back to a middle dot.
bool DrawsControlPictures(const QFont& font);
