#pragma once

#include <QColor>

// The contrast of two colours as WCAG 2 measures it: (L1 + 0.05) / (L2 + 0.05) of their relative
// luminances, the lighter one's first; from 1 (the same) to 21 (black and white).
double ContrastRatio(const QColor& first, const QColor& second);

// The contrast that text must keep against its background to be read (WCAG 2, level AA).
constexpr double kReadableContrast = 4.5;

// from moved toward to by share (0 to 1), channel by channel.
QColor Mixed(const QColor& from, const QColor& to, double share);

// text moved toward background by share (0 to 1), or by less as far as that keeps kReadableContrast
// against background; text itself when even it has less.
QColor Subdued(const QColor& text, const QColor& background, double share);
