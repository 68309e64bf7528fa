/*
 * Carries the two files through opening, comparing and resetting. The three commands refuse while
 * a long operation runs; the helpers under them don't check, because a failing run calls
 * ResetState itself. Compare empties what the last run left, resolves the options against the
 * sizes taken at opening, then hands this same state to a CComparisonRun, which fills the store
 * and the compared identities.
 */
#include "document/CComparisonState.h"

#include "document/CComparisonRun.h"
#include "document/FileDescription.h"
#include "document/ResolveOptions.h"
#include "platform/ErrorReason.h"

#include <cerrno>

void CComparisonState::ClearLists()
{
    CWaitCursor wait(m_host);
    m_pObserver->ClearLists();
}

void CComparisonState::DeleteDiscrepancies()
{
    m_arrDiscrepancies.Reset();
}

void CComparisonState::ResetState()
{
    m_host.HideProgress();
    m_host.SetStatusText(1, std::string());
    // Lists go before the store: their rows are views of its records, so no row outlives its
    // record.
    ClearLists();
    DeleteDiscrepancies();
    for (const ESide side : {kFirstSide, kSecondSide})
    {
        CFileSlot& slot = Slot(side);
        if (!slot.m_strPath.empty() && slot.m_bOpen)
            slot.m_hFile.Close();
        slot.m_strPath.clear();
        slot.m_compared.reset();
        m_pObserver->SetPathText(side, std::string());
    }
    Slot(kFirstSide).m_bOpen = false;
    Slot(kSecondSide).m_bOpen = false;
    m_busy.m_bEscape = false;
    m_bHaveResults = false;
    m_pObserver->DisablePathTip(kFirstSide);
    m_pObserver->DisablePathTip(kSecondSide);
}

CResult CComparisonState::OpenFile(ESide side, const std::string& path)
{
    if (RefuseIfBusy())
        return CResult::Refused();
    // Done before the open is tried, so even a failed open ends the right to edit from the old
    // results.
    ForgetComparedFiles();
    CFileSlot& slot = Slot(side);
    if (!slot.m_strPath.empty() && slot.m_bOpen)
    {
        slot.m_hFile.Close();
        slot.m_bOpen = false;
    }
    slot.m_strPath = path;
    if (!slot.m_hFile.Open(path))
    {
        // Read errno first, before another call can overwrite it.
        const std::string why = ErrorReason(errno);
        return CResult::Failed(WithReason(MakeMessage(EMessage::CannotOpenFile, path), why), why);
    }
    slot.m_nSize = slot.m_hFile.Size();
    slot.m_identity = slot.m_hFile.Identity();
    m_pObserver->SetPathText(side, path);
    // Needs m_nSize set above, since the description takes its size from the slot.
    Describe(side, slot.m_hFile.ModificationTime());
    slot.m_bOpen = true;
    return {};
}

void CComparisonState::Describe(ESide side, std::time_t modified)
{
    CFileSlot& slot = Slot(side);
    slot.m_strInfo = FileDescription(slot.m_nSize, modified);
    m_pObserver->SetPathTip(side, slot.m_strInfo);
}

CRunEnd CComparisonState::Compare(const COptionValues& values)
{
    // The command is enabled only with both files open.
    if (RefuseIfBusy() || !BothOpen())
        return CRunEnd::NotRun();
    // An option problem returns this, not the previous run's end.
    m_runEnd = CRunEnd::NotRun();
    ClearLists();
    DeleteDiscrepancies();
    ForgetComparedFiles();
    m_host.SetStatusText(1, std::string());
    const CResolution resolution =
        ResolveOptions(values, Slot(kFirstSide).m_nSize, Slot(kSecondSide).m_nSize, m_settings);
    // Kept even when the options have a problem; only the run is skipped.
    m_settings = resolution.settings;
    m_pObserver->PrepareForMode(m_settings.m_nCompareMode, resolution.bResetCountField);
    if (resolution.problem)
    {
        m_host.MessageBox(MakeMessage(*resolution.problem));
        return m_runEnd;
    }
    // After a failed read the run has already reset the state, so both files are closed on return.
    m_runEnd = CComparisonRun(*this).Run();
    return m_runEnd;
}

bool CComparisonState::ResultsEditable() const
{
    return Slot(kFirstSide).m_compared && Slot(kSecondSide).m_compared;
}

void CComparisonState::ForgetComparedFiles()
{
    Slot(kFirstSide).m_compared.reset();
    Slot(kSecondSide).m_compared.reset();
}

void CComparisonState::Reset()
{
    if (!RefuseIfBusy())
        ResetState();
}
