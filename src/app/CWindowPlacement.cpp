#include "app/CWindowPlacement.h"

#include "app/ScanIntegers.h"

#include <QSettings>

namespace
{
const char* const kSection = "MainWinPos";
const char* const kEntry = "Placement";
// What a missing value reads as: words, not numbers, so it falls back to the desktop's defaults.
const char* const kDefault = "CW_USEDEFAULT CW_USEDEFAULT CW_USEDEFAULT CW_USEDEFAULT SW_SHOWNORMAL";
} // namespace

CWindowPlacement CWindowPlacement::Parse(const QString& text)
{
    CWindowPlacement placement;
    const std::vector<int> numbers = ScanIntegers(text.toStdString(), 5);
    // A window without area cannot be shown, so such a value counts as malformed too.
    if (numbers.size() != 5 || numbers[2] <= 0 || numbers[3] <= 0)
        return placement;
    placement.nShow = numbers[4] == kMinimised || numbers[4] == kMaximised ? numbers[4] : kNormal;
    placement.rect = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
    placement.bHasRect = true;
    return placement;
}

QString CWindowPlacement::Format() const
{
    return QString::asprintf("%d %d %d %d %d", rect.x(), rect.y(), rect.width(), rect.height(), nShow);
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
