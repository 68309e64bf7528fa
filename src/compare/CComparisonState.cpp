/*
 * Holds the two files, the settings and the found records, and carries out the commands that
 * change them. OpenFile, Compare and Reset each turn back while an operation runs, posting Esc so
 * that it asks whether to stop. Compare empties the old results, resolves the options against the
 * file sizes and hands the object to a run, which fills the store. ResetState has no busy check,
 * because a run calls it itself after a failed read.
 */
#include "compare/CComparisonState.h"

#include "compare/CComparisonRun.h"
#include "compare/GroupThousands.h"
#include "compare/ResolveOptions.h"
#include "platform/LocalTime.h"

bool CComparisonState::RefuseIfBusy()
{
    if (!m_bBusy)
        return false;
    m_host.PostEscape();
    return true;
}

void CComparisonState::DrainMessages()
{
    // Once Esc is noticed the drain stops until the running operation has asked its question.
    if (!m_bEscape && m_host.DrainMessages())
        m_bEscape = true;
}

void CComparisonState::ClearLists()
{
    m_host.BeginWaitCursor();
    m_host.ClearLists();
    m_host.EndWaitCursor();
}

void CComparisonState::DeleteDiscrepancies()
{
    // Swapping with an empty temporary gives up the memory too; clear() would keep the capacity,
    // 32 MB for 1,000,000 records.
    CDiscrepancyArray().swap(m_arrDiscrepancies);
}

void CComparisonState::ResetState()
{
    m_host.HideProgress();
    m_host.SetStatusText(1, std::string());
    // The lists show rows of the store, so they are emptied before the records go.
    ClearLists();
    DeleteDiscrepancies();
    if (!m_strFirstPath.empty() && m_bFirstOpen)
        m_hFirstFile.Close();
    if (!m_strSecondPath.empty() && m_bSecondOpen)
        m_hSecondFile.Close();
    m_strFirstPath.clear();
    m_strSecondPath.clear();
    m_host.SetPathText(kFirstSide, std::string());
    m_host.SetPathText(kSecondSide, std::string());
    m_bFirstOpen = false;
    m_bSecondOpen = false;
    m_bEscape = false;
    m_bHaveResults = false;
    m_host.DisablePathTip(kFirstSide);
    m_host.DisablePathTip(kSecondSide);
}

bool CComparisonState::OpenFile(ESide side, const std::string& path)
{
    if (RefuseIfBusy())
        return false;
    const bool bFirst = side == kFirstSide;
    bool& bOpen = bFirst ? m_bFirstOpen : m_bSecondOpen;
    CReadFile& file = bFirst ? m_hFirstFile : m_hSecondFile;
    std::string& strPath = bFirst ? m_strFirstPath : m_strSecondPath;
    if (!strPath.empty() && bOpen)
    {
        file.Close();
        bOpen = false;
    }
    strPath = path;
    if (!file.Open(path))
    {
        m_host.MessageBox("Cannot open the file " + path, "Error Opening File", EButtons::Ok, EIcon::Stop);
        return false;
    }
    std::uint64_t& nSize = bFirst ? m_nFirstSize : m_nSecondSize;
    std::string& strInfo = bFirst ? m_strFirstInfo : m_strSecondInfo;
    nSize = file.Size();
    m_host.SetPathText(side, path);
    strInfo =
        "Size: " + GroupThousands(nSize) + " bytes,\r\nModified: " + FormatLocalTime(file.ModificationTime());
    m_host.SetPathTip(side, strInfo);
    // Set last, so a failed open leaves the slot closed and Compare returns at once.
    bOpen = true;
    return true;
}

void CComparisonState::Compare(const COptionValues& values)
{
    // The command is enabled only with both files open.
    if (RefuseIfBusy() || !m_bFirstOpen || !m_bSecondOpen)
        return;
    ClearLists();
    DeleteDiscrepancies();
    m_host.SetStatusText(1, std::string());
    const CResolution resolution = ResolveOptions(values, m_nFirstSize, m_nSecondSize, m_settings);
    // Stored and passed to the host even when resolution fails, so the message below appears with
    // the lists already emptied.
    m_settings = resolution.settings;
    m_host.PrepareForMode(m_settings.m_nCompareMode, resolution.bResetCountField);
    if (!resolution.bOk)
    {
        m_host.MessageBox(resolution.strMessage, "Kiv", EButtons::Ok, EIcon::Stop);
        return;
    }
    CComparisonRun(*this).Run();
}

void CComparisonState::Reset()
{
    if (!RefuseIfBusy())
        ResetState();
}
