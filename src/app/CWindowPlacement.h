#pragma once

#include <QRect>
#include <QString>

// The main window's placement as kept in the settings ("MainWinPos"/"Placement"): left, top, width,
// height and show state (1 normal, 2 minimised, 3 maximised) written as "%d %d %d %d %d".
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
    QRect rect;
    int nShow = kNormal;

    static CWindowPlacement Parse(const QString& text);
    QString Format() const;

    static CWindowPlacement Load();
    void Save() const;
};
