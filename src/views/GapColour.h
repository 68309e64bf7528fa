#pragma once

#include <QColor>

// The bytes that only one file holds after an aligned comparison, wherever they are shown: the difference
// map's gap marks, and the hex panes' gap cells (their text in kGapText).
inline const QColor kGapColour(32, 96, 208);
inline const QColor kGapText(255, 255, 255);
