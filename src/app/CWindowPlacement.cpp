#include "app/CWindowPlacement.h"

#include "app/ScanIntegers.h"

#include <QSettings>
#include <cstdint>

namespace
{
const char* const kSection = "MainWinPos";
const char* const kEntry = "Placement";
// What a missing value reads as: words, not numbers, so it falls back to the desktop's defaults.
const char* const kDefault = "CW_USEDEFAULT CW_USEDEFAULT CW_USEDEFAULT CW_USEDEFAULT SW_SHOWNORMAL";

// Whether [first, first + length) and [areaFirst, areaFirst + areaLength) meet; lengths are positive.
bool Meet(std::int64_t first, std::int64_t length, std::int64_t areaFirst, std::int64_t areaLength)
{
    return first < areaFirst + areaLength && areaFirst < first + length;
}
} // namespace

CWindowPlacement CWindowPlacement::Parse(const QString& text)
{
    CWindowPlacement placement;
    const std::vector<int> numbers = ScanIntegers(text.toStdString(), 5);
    // A window without area cannot be shown, so such a value counts as malformed too.
    if (numbers.size() != 5 || numbers[2] <= 0 || numbers[3] <= 0)
        return placement;
    placement.nShow = numbers[4] == kMinimised || numbers[4] == kMaximised ? numbers[4] : kNormal;
    placement.nLeft = numbers[0];
    placement.nTop = numbers[1];
    placement.nWidth = numbers[2];
    placement.nHeight = numbers[3];
    placement.bHasRect = true;
    return placement;
}

CWindowPlacement CWindowPlacement::FromRect(const QRect& rect, int nShow)
{
    CWindowPlacement placement;
    placement.bHasRect = rect.width() > 0 && rect.height() > 0;
    placement.nLeft = rect.x();
    placement.nTop = rect.y();
    placement.nWidth = rect.width();
    placement.nHeight = rect.height();
    placement.nShow = nShow;
    return placement;
}

QString CWindowPlacement::Format() const
{
    return QString::asprintf("%d %d %d %d %d", nLeft, nTop, nWidth, nHeight, nShow);
}

bool CWindowPlacement::Overlaps(const QRect& area) const
{
    return bHasRect && !area.isEmpty() && Meet(nLeft, nWidth, area.x(), area.width()) &&
           Meet(nTop, nHeight, area.y(), area.height());
}

bool CWindowPlacement::FitsIn(const QSize& area) const
{
    return bHasRect && nWidth <= area.width() && nHeight <= area.height();
}

CWindowPlacement CWindowPlacement::Load()
{
    QSettings settings;
    return Parse(settings.value(QStringLiteral("%1/%2").arg(kSection, kEntry), kDefault).toString());
}

void CWindowPlacement::Save() const
{
    QSettings settings;
    settings.setValue(QStringLiteral("%1/%2").arg(kSection, kEntry), Format());
}
