#pragma once

#include <QRect>

class QWidget;

// Layouts given in dialog units scale with the font, as dialog templates do: a horizontal unit is a quarter
// of the font's average character width, a vertical unit an eighth of its height.

// The size of w by h dialog units in pixels for the widget's font.
QSize DialogSize(const QWidget& widget, int w, int h);

// Places child at (x, y), w by h dialog units of its parent's font. A control that needs more height than
// that (a combo box in some styles) gets its own height, centred on the same line.
void PlaceInDialogUnits(QWidget& child, int x, int y, int w, int h);
