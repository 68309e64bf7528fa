#pragma once

#include "compare/ESide.h"

#include <optional>

class CCmdUI;
class CCommandTable;
class CComparisonState;
class CListPair;
class COptionsBar;

// The commands that change how the two lists look and behave: the radix of the Code column, OEM
// decoding, grid lines, full-row selection, always-visible selection, synchronised scrolling, and in
// the editing modes Check All, Remove Check and Fast Refresh on the master list. The master list is
// the one the mode list of the options bar names at the moment of the command. The radix, OEM and
// check commands are refused during a long operation; the others take effect at once.
class CViewCommands
{
public:
    CViewCommands(CComparisonState& state, CListPair& lists, COptionsBar& optionsBar);

    void Bind(CCommandTable& commands);

    // Read by file editing when it starts.
    bool FastRefresh() const { return m_bFastRefresh; }

    void OnViewRadix(int radix);
    void OnUpdateViewRadix(CCmdUI& ui, int radix) const;
    void OnDecodeOem();
    void OnUpdateDecodeOem(CCmdUI& ui) const;
    void OnShowGrid();
    void OnUpdateShowGrid(CCmdUI& ui) const;
    void OnFullRowSelect();
    void OnUpdateFullRowSelect(CCmdUI& ui) const;
    void OnShowSelAlways();
    void OnUpdateShowSelAlways(CCmdUI& ui) const;
    void OnSyncScroll();
    void OnUpdateSyncScroll(CCmdUI& ui) const;
    void OnCheckAll();
    void OnUpdateCheckAll(CCmdUI& ui) const;
    void OnRemoveCheck();
    void OnUpdateRemoveCheck(CCmdUI& ui) const;
    void OnFastRefresh();
    void OnUpdateFastRefresh(CCmdUI& ui) const;

private:
    std::optional<ESide> MasterSide() const;
    bool MasterHasTickedRow() const;
    // Repaints one column of both lists under the wait cursor, when a comparison left rows to repaint.
    void RefreshColumn(void (CListPair::*refresh)());

    CComparisonState& m_state;
    CListPair& m_lists;
    COptionsBar& m_optionsBar;
    bool m_bFastRefresh = false;
    bool m_bSyncScroll = false;
    bool m_bShowSelAlways = false;
    bool m_bFullRowSelect = false;
    bool m_bShowGrid = false;
};
