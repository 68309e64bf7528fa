/*
 * Runs the view commands as pairs: a handler changes a setting and an update method shows that
 * setting on the command. Bind ties both to the command ids. The radix and OEM settings live in
 * the shared CComparisonState and lead to a column refresh; the other settings are members here,
 * and all but the fast refresh flag go straight on to CListPair. The check commands keep no state:
 * they ask the options bar for the master side each time they run or update.
 */
#include "app/CViewCommands.h"

#include "app/CCmdUI.h"
#include "app/CCommandTable.h"
#include "document/CComparisonState.h"
#include "options/COptionsBar.h"
#include "views/CDiscrepancyList.h"
#include "views/CListPair.h"

#include <QString>

CViewCommands::CViewCommands(CComparisonState& state, CListPair& lists, COptionsBar& optionsBar)
    : m_state(state), m_lists(lists), m_optionsBar(optionsBar)
{
}

// The bound lambdas hold this, so the object must live as long as the table can still run its
// commands.
void CViewCommands::Bind(CCommandTable& commands)
{
    const std::pair<int, int> radixes[] = {
        {kCmdViewDec, 10}, {kCmdViewHex, 16}, {kCmdViewOct, 8}, {kCmdViewBin, 2}};
    // Written as radix = radix because C++17 lets a lambda capture a structured binding only
    // through an initialiser.
    for (const auto& [id, radix] : radixes)
        commands.Bind(
            id, [this, radix = radix] { OnViewRadix(radix); },
            [this, radix = radix](CCmdUI& ui) { OnUpdateViewRadix(ui, radix); });
    commands.Bind(
        kCmdDecodeOem, [this] { OnDecodeOem(); }, [this](CCmdUI& ui) { OnUpdateDecodeOem(ui); });
    commands.Bind(
        kCmdShowGrid, [this] { OnShowGrid(); }, [this](CCmdUI& ui) { OnUpdateShowGrid(ui); });
    commands.Bind(
        kCmdFullRowSelect, [this] { OnFullRowSelect(); }, [this](CCmdUI& ui) { OnUpdateFullRowSelect(ui); });
    commands.Bind(
        kCmdShowSelAlways, [this] { OnShowSelAlways(); }, [this](CCmdUI& ui) { OnUpdateShowSelAlways(ui); });
    commands.Bind(
        kCmdSyncScroll, [this] { OnSyncScroll(); }, [this](CCmdUI& ui) { OnUpdateSyncScroll(ui); });
    commands.Bind(
        kCmdCheckAll, [this] { OnCheckAll(); }, [this](CCmdUI& ui) { OnUpdateCheckAll(ui); });
    commands.Bind(
        kCmdRemoveCheck, [this] { OnRemoveCheck(); }, [this](CCmdUI& ui) { OnUpdateRemoveCheck(ui); });
    commands.Bind(
        kCmdFastRefresh, [this] { OnFastRefresh(); }, [this](CCmdUI& ui) { OnUpdateFastRefresh(ui); });
}

std::optional<ESide> CViewCommands::MasterSide() const
{
    switch (m_optionsBar.ModeSelection())
    {
    case ECompareMode::FirstMaster:
        return kFirstSide;
    case ECompareMode::SecondMaster:
        return kSecondSide;
    // Modes without a master give nothing, which turns the check handlers into no-ops and disables
    // their commands.
    default:
        return std::nullopt;
    }
}

bool CViewCommands::MasterHasTickedRow() const
{
    const std::optional<ESide> master = MasterSide();
    return master && m_lists.HasTickedRow(*master);
}

void CViewCommands::RefreshColumn(void (CListPair::*refresh)())
{
    // The caller has stored the new setting by now, so leaving here skips only the repaint.
    if (!m_state.m_bHaveResults)
        return;
    CWaitCursor wait(m_state.Host());
    (m_lists.*refresh)();
}

void CViewCommands::OnViewRadix(int radix)
{
    // Stored before the refresh, which is given no radix of its own.
    m_state.m_nRadix = radix;
    RefreshColumn(&CListPair::RefreshCodes);
}

void CViewCommands::OnUpdateViewRadix(CCmdUI& ui, int radix) const
{
    // The four bound radixes differ, so at most one of the commands is checked.
    ui.SetCheck(m_state.m_nRadix == radix);
}

void CViewCommands::OnDecodeOem()
{
    m_state.m_bOemDecode = !m_state.m_bOemDecode;
    RefreshColumn(&CListPair::RefreshCharacters);
}

void CViewCommands::OnUpdateDecodeOem(CCmdUI& ui) const
{
    ui.SetCheck(m_state.m_bOemDecode);
}

void CViewCommands::OnShowGrid()
{
    m_bShowGrid = !m_bShowGrid;
    m_lists.SetGridLines(m_bShowGrid);
}

void CViewCommands::OnUpdateShowGrid(CCmdUI& ui) const
{
    // The text names what the next use will do, so it is the opposite of the present state.
    ui.SetText(m_bShowGrid ? QStringLiteral("Hide &Grid") : QStringLiteral("Show &Grid"));
}

void CViewCommands::OnFullRowSelect()
{
    m_bFullRowSelect = !m_bFullRowSelect;
    m_lists.SetFullRowSelect(m_bFullRowSelect);
}

void CViewCommands::OnUpdateFullRowSelect(CCmdUI& ui) const
{
    ui.SetCheck(m_bFullRowSelect);
}

void CViewCommands::OnShowSelAlways()
{
    m_bShowSelAlways = !m_bShowSelAlways;
    m_lists.SetShowSelAlways(m_bShowSelAlways);
}

void CViewCommands::OnUpdateShowSelAlways(CCmdUI& ui) const
{
    ui.SetCheck(m_bShowSelAlways);
}

void CViewCommands::OnSyncScroll()
{
    m_bSyncScroll = !m_bSyncScroll;
    m_lists.SetSyncScroll(m_bSyncScroll);
}

void CViewCommands::OnUpdateSyncScroll(CCmdUI& ui) const
{
    ui.SetCheck(m_bSyncScroll);
}

void CViewCommands::OnCheckAll()
{
    if (const std::optional<ESide> master = MasterSide())
        m_lists.CheckAll(*master);
}

void CViewCommands::OnUpdateCheckAll(CCmdUI& ui) const
{
    const std::optional<ESide> master = MasterSide();
    // The test of master comes first because an empty optional must not be dereferenced.
    ui.Enable(master && m_lists.List(*master).RowCount() > 0);
}

void CViewCommands::OnRemoveCheck()
{
    if (const std::optional<ESide> master = MasterSide())
        m_lists.RemoveCheck(*master);
}

void CViewCommands::OnUpdateRemoveCheck(CCmdUI& ui) const
{
    ui.Enable(MasterHasTickedRow());
}

void CViewCommands::OnFastRefresh()
{
    // No list is told of the change; the flag is only handed out through FastRefresh().
    m_bFastRefresh = !m_bFastRefresh;
}

void CViewCommands::OnUpdateFastRefresh(CCmdUI& ui) const
{
    ui.Enable(MasterHasTickedRow());
    // Set whether or not the command is enabled, so a disabled command still shows the setting.
    ui.SetCheck(m_bFastRefresh);
}
