/*
 * Measures colour contrast and fades text toward its background without losing legibility.
 * Subdued() mixes candidates with Mixed() and tests each with ContrastRatio(), which works on
 * luminances of linearised sRGB channels.
 */
#include "widgets/Contrast.h"

#include <algorithm>
#include <cmath>

namespace
{
double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

} // namespace

QColor Mixed(const QColor& from, const QColor& to, double share)
{
    const auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

double ContrastRatio(const QColor& first, const QColor& second)
{
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor Subdued(const QColor& text, const QColor& background, double share)
{
    constexpr int kSteps = 20;
    // Tries the largest fade first and shrinks it by a twentieth of share each time: a share of
    // 0.5 gives 0.5, 0.475 and so on down to 0.025.
    for (int step = kSteps; step > 0; --step)
    {
        const QColor candidate = Mixed(text, background, std::clamp(share, 0.0, 1.0) * step / kSteps);
        if (ContrastRatio(candidate, background) >= kReadableContrast)
            return candidate;
    }
    return text;
}
