#pragma once

#include "document/CStoreObserver.h"
#include "views/CPacedCall.h"

#include <QWidget>
#include <cstdint>

class CComparisonState;
class CListPair;

// The difference map: a narrow strip beside the two lists that draws the histogram of the last run from
// top (the start of the compared range) to bottom (its end). A pixel row sums its buckets and is shaded
// by a logarithmic scale of the count, so that a single discrepancy still shows; what the run has not
// compared yet is greyed; a bar on either side of the marks spans the rows in view in the first file's list
// (beside the marks, never over them). A click or a drag goes to the first row at or after the addresses
// under the pointer (both lists when they scroll together); where no row is there, as in the counting mode,
// it shows what the tooltip shows: the run's counts of runs, the longest run and one-bit discrepancies, then
// the address range and the count under the pointer. The gaps of an aligned comparison are marked in blue
// over the strip's right half. It takes the focus (Tab or a click) and shows it by its border in the
// highlight colour; its keys move both lists: the arrows a row, Page Up and Page Down a page of the first
// list, Home and End to the first and the last row. Empty before a comparison and after Reset. Shown or
// hidden by the setting "DifferenceMap"/"Show".
class CDifferenceMap : public QWidget, public CStoreObserver
{
    Q_OBJECT

public:
    // Shown or hidden as the settings say, in parent. Follows the state's store until it goes.
    CDifferenceMap(CComparisonState& state, CListPair& lists, QWidget* parent);
    ~CDifferenceMap() override;

    // The histogram changed, or the store was emptied: repaints, during a run at most every
    // CListPair::kGrowInterval milliseconds.
    void OnHistogramChanged() override;
    void OnStoreReset() override { OnHistogramChanged(); }
    // Shows or hides the strip and keeps the choice in the settings.
    void SetShown(bool shown);
    bool IsShown() const { return !isHidden(); }
    // The strip begins this many pixels below the widget's top (where the lists begin).
    void SetTopMargin(int pixels);

    // What the tooltip says for the pixel row y of the widget, the gaps there counted with their bytes;
    // empty when there is nothing to say.
    QString TipText(int y) const;
    // The row a click at y goes to, or -1.
    int RowAt(int y) const;
    // The pixel row of the widget that shows position (from the start of the compared range).
    int RowOfPosition(std::uint64_t position) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct CSpan
    {
        std::uint32_t nFirst; // first and last bucket drawn in one pixel row
        std::uint32_t nLast;
        bool IsEmpty() const { return nLast < nFirst; }
    };

    // The strip with its border, and the marks' area inside it, between the gutters that hold the bars.
    QRect Strip() const;
    QRect MapRect() const;
    // The buckets drawn in pixel row y of the widget (empty when there are none).
    CSpan SpanAt(int y) const;
    std::uint64_t CountOf(const CSpan& span) const;
    struct CGapCount
    {
        std::uint64_t nGaps = 0;
        std::uint64_t nBytes = 0;
    };
    CGapCount GapsIn(std::uint64_t from, std::uint64_t to) const;
    void ShowTip(int y, const QPoint& global);
    void PaintFrame(class QPainter& painter) const;
    void PaintGaps(class QPainter& painter) const;

    CComparisonState& m_state;
    CListPair& m_lists;
    int m_nTopMargin = 0;
    CPacedCall m_repaint;
};
