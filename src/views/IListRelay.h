#pragma once

#include "compare/CHost.h"

class QKeyEvent;

// What a discrepancy list asks of its partner list, through whoever knows both (CListPair).
class IListRelay
{
public:
    virtual ~IListRelay() = default;
    // A vertical scroll of the list of side (QAbstractSlider action and, for a thumb drag, the position).
    virtual void SyncVScroll(ESide side, int action, int position) = 0;
    // A key press that the list of side did not process itself while synchronised scrolling is on.
    virtual void SyncKey(ESide side, QKeyEvent* event) = 0;
    // The master row row of side was ticked or unticked (or re-set by a selection change).
    virtual void MirrorCheck(ESide side, int row, bool ticked) = 0;
};
