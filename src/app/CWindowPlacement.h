#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// The main window's placement as kept in the settings ("MainWinPos"/"Placement"): left, top, width,
// height and show state (1 normal, 2 minimised, 3 maximised) written as "%d %d %d %d %d". A stored
// value is outside input: its numbers may be anything an int holds, so every sum of them is taken in
// 64 bits.
struct CWindowPlacement
{
    enum EShow
    {
        kNormal = 1,
        kMinimised = 2,
        kMaximised = 3
    };

    // bHasRect is false when the stored value was missing or malformed: the desktop then chooses the
    // position and size, and the show state is normal.
    bool bHasRect = false;
    int nLeft = 0;
    int nTop = 0;
    int nWidth = 0;  // more than 0 when bHasRect
    int nHeight = 0; // more than 0 when bHasRect
    int nShow = kNormal;

    static CWindowPlacement Parse(const QString& text);
    static CWindowPlacement FromRect(const QRect& rect, int nShow);
    QString Format() const;

    // Whether the rectangle shares a pixel with area.
    bool Overlaps(const QRect& area) const;
    // Whether the size fits into area's size.
    bool FitsIn(const QSize& area) const;

    static CWindowPlacement Load();
    void Save() const;
};
