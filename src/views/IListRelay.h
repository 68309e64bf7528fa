#pragma once

#include "compare/ESide.h"

class QKeyEvent;

// What a discrepancy list asks of its partner list, through whoever knows both (CListPair).
class IListRelay
{
public:
    virtual ~IListRelay() = default;
    // A scroll-bar action of the list of side (a QAbstractSlider::SliderAction; for a thumb drag,
    // SliderMove with the dragged position, which is the new top row).
    virtual void SyncVScroll(ESide side, int action, int position) = 0;
    // A navigation key pressed in the list of side while synchronised scrolling is on; the partner
    // processes it before the list of side does.
    virtual void SyncKey(ESide side, QKeyEvent* event) = 0;
    // The master row row of side was ticked or unticked, or became the current row: the partner's
    // marker of that row follows the record's flag and the row is scrolled entirely into view.
    virtual void MirrorCheck(ESide side, int row) = 0;
};
