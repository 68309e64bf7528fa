// The stored window placement: any text parses without undefined behaviour, a usable value survives
// being written and read again, and the screen tests hold for screens anywhere in an int's range.

#include "FuzzCheck.h"
#include "app/CWindowPlacement.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const CWindowPlacement placement = CWindowPlacement::Parse(text);
    if (!placement.bHasRect)
        return 0;
    FUZZ_CHECK(placement.nWidth > 0 && placement.nHeight > 0);
    FUZZ_CHECK(placement.nShow >= CWindowPlacement::kNormal &&
               placement.nShow <= CWindowPlacement::kMaximised);
    const CWindowPlacement again = CWindowPlacement::Parse(placement.Format());
    FUZZ_CHECK(again.bHasRect && again.Format() == placement.Format());

    const QRect screens[] = {QRect(0, 0, 1920, 1080), QRect(-2560, -1440, 2560, 1440),
                             QRect(2147480000, 2147480000, 3647, 3647), QRect(-2147483647 - 1, 0, 1, 1)};
    for (const QRect& screen : screens)
    {
        const bool overlaps = placement.Overlaps(screen);
        // The same test in a wider type, as a check on the 64-bit arithmetic.
        const __int128 left = placement.nLeft, top = placement.nTop;
        const bool expected =
            left < __int128{screen.x()} + screen.width() && __int128{screen.x()} < left + placement.nWidth &&
            top < __int128{screen.y()} + screen.height() && __int128{screen.y()} < top + placement.nHeight;
        FUZZ_CHECK(overlaps == expected);
        FUZZ_CHECK(placement.FitsIn(screen.size()) ==
                   (placement.nWidth <= screen.width() && placement.nHeight <= screen.height()));
    }
    return 0;
}
