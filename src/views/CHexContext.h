#pragma once

#include "document/CHexLayout.h"
#include "document/CHexLine.h"
#include "document/CSlotBytes.h"
#include "document/CStoreObserver.h"
#include "views/CPacedCall.h"

#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>

class CComparisonState;
class CHexPane;
class CListPair;
class QSplitter;

// What the two hex context panes share: the layout of the files in lines (the width that fits both
// panes), the top line in view, the current discrepancy that they frame and centre, and the bytes, read
// through a small page cache that never waits for a device (a page not in memory is read ahead and the
// panes repaint shortly after). Follows the current row of both lists and the store: a run, an edit and
// a reset make the panes read the bytes again. Shown or hidden, with the panes' height, by the settings
// "HexContext/Show" and "HexContext/Height". The panes never take the lists' last rows: a list keeps
// kListRows rows in view as long as its pane keeps its smallest height, and the pane gets back the
// height chosen for it when there is room again.
class CHexContext : public QObject, public CStoreObserver
{
    Q_OBJECT

public:
    CHexContext(CComparisonState& state, CListPair& lists);
    ~CHexContext() override;

    // The pane of side, under its list in splitter (the file view's); the context shows or hides it.
    void AddPane(CHexPane& pane, QSplitter& splitter);
    CHexPane& Pane(ESide side) const { return *m_arrPanes[side == kSecondSide ? 1 : 0]; }

    void SetShown(bool shown);
    bool IsShown() const { return m_bShown; }

    CComparisonState& State() { return m_state; }
    // The layout of the files as they are open now and of the last comparison's range; without lines when
    // there was no memory for it (NoMemory).
    const CHexLayout& Layout();
    bool NoMemory() const { return m_bNoMemory; }
    // Line of the layout with its bytes as far as they can be had now; a fetch that is pending brings a
    // repaint of both panes shortly.
    CHexLine Line(std::uint64_t line);
    std::uint64_t TopLine() const { return m_nTopLine; }
    std::uint64_t LastTopLine() const;
    // The lines that both panes show whole, at least 1.
    int VisibleLines() const;
    // Scrolls both panes so that line is at the top (as far as the last top line).
    void SetTopLine(std::uint64_t line);
    // Scrolls both panes so that address of side's file is in the middle line.
    void CenterOn(ESide side, std::uint64_t address);
    // The row of the store that the panes frame, or -1.
    int CurrentRow() const;
    // The row the panes frame and centre (Go To, the lists' current row).
    void FollowRow(int row);
    // Both lists make row their current and only selected row, in view; the panes follow.
    void SelectRow(int row);
    // A comparison has ended: both lists and both panes go to its first row, or the panes to the files'
    // start when it has none.
    void ShowFirstRow();
    // The row after (delta 1) or before (-1) the current one, or -1 when there is none.
    int StepRow(int delta) const;
    // A pane was resized or its font changed: the width that fits both is taken again.
    void UpdateWidth();
    // The files changed (opened, reset): what was read is forgotten.
    void ForgetBytes();

    void OnRowsRemoved() override;
    void OnStoreReset() override;
    void OnHistogramChanged() override;

    static constexpr int kListRows = 5;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shares splitter index's height between its list and its pane.
    void FitPane(int index);
    // What the layout is made of: the files open now, the last comparison's range and, after an aligned
    // comparison, how many entries of the store its lines follow.
    struct CLayoutKey
    {
        std::uint64_t arrSizes[2] = {};
        CHistogramLayout range;
        bool bAligned = false;
        std::size_t nEntries = 0;
        bool operator==(const CLayoutKey&) const = default;
    };

    void Rebuild();
    CLayoutKey KeyNow() const;
    void RepaintPanes();

    CComparisonState& m_state;
    CListPair& m_lists;
    std::array<CHexPane*, 2> m_arrPanes{};
    std::array<QSplitter*, 2> m_arrSplitters{};
    CSlotBytes m_bytes;
    CHexLayout m_layout;
    CLayoutKey m_key; // of m_layout
    bool m_bNoMemory = false;
    std::uint64_t m_nTopLine = 0;
    int m_nRow = -1;
    int m_nPaneHeight; // as the person chose it
    bool m_bShown = true;
    QTimer m_retry;
    CPacedCall m_refresh;
};
