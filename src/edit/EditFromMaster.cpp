#include "edit/EditFromMaster.h"

#include "compare/CComparisonState.h"
#include "compare/CLongOperation.h"
#include "compare/CRowRanges.h"
#include "edit/BackupFile.h"
#include "platform/CWriteFile.h"
#include "platform/FileAttributes.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace
{
// The rows are walked in at most this many steps; after each, the written rows leave the store and the
// lists together (with Fast Refresh: show unticked) and the events are drained, so the lists never show
// a written row as it was when the person can look at them. Each step costs a repaint of both lists
// (and without Fast Refresh a pass over the store), so their cost is bounded for any row count, while a
// step of a million rows is still short enough for Esc to be answered at once.
constexpr std::uint64_t kSteps = 32;

// The written bytes are read back through windows of at most this many bytes, one read each.
constexpr std::uint64_t kReadBackWindow = 64 * 1024;

std::string OneLine(std::string description)
{
    for (std::size_t at = description.find(",\r\n"); at != std::string::npos;
         at = description.find(",\r\n", at))
        description.replace(at, 3, ", ");
    return description;
}

ESide Other(ESide side)
{
    return side == kFirstSide ? kSecondSide : kFirstSide;
}

// One editing run: the roles, the attributes as found, the write handle and the bytes written.
class CEditRun
{
public:
    CEditRun(CComparisonState& state, ESide edited, bool bFastRefresh)
        : m_state(state), m_host(state.Host()), m_edited(edited), m_master(Other(edited)),
          m_slot(state.Slot(edited)), m_bFastRefresh(bFastRefresh)
    {
    }

    void Run();

private:
    bool Confirm();
    bool StillTheComparedFile();
    bool WriteTicked(CLongOperation& operation);
    void RemoveRows(CRowRanges& ranges);
    bool Verify();
    void RestoreAttributes();
    void Reopen();
    void Fail(CLongOperation& operation);

    CComparisonState& m_state;
    CHost& m_host;
    const ESide m_edited;
    const ESide m_master;
    CFileSlot& m_slot;
    const bool m_bFastRefresh;
    std::optional<CFileAttributes> m_attributes; // set when they were changed for the edit
    CWriteFile m_file;
    std::vector<std::pair<std::uint64_t, std::uint8_t>> m_written; // address and byte, ascending
};

void CEditRun::Run()
{
    if (!Confirm() || !StillTheComparedFile())
    {
        RestoreAttributes();
        return;
    }
    CLongOperation operation(m_host, m_state.m_busy);
    m_slot.m_hFile.Close();
    if (!m_file.Open(m_slot.m_strPath) || !m_file.Identity() ||
        !m_file.Identity()->IsSameFile(*m_slot.m_identity))
    {
        Fail(operation);
        return;
    }
    CWaitCursor wait(m_host);
    operation.Begin("Editing file... Press Esc key to interrupt a process");
    if (!WriteTicked(operation) || !m_file.Sync() || !Verify())
    {
        Fail(operation);
        return;
    }
    // The bytes written no longer differ: the histogram counts the discrepancies that are left.
    m_state.m_histogram.Recount(m_state.m_arrDiscrepancies);
    m_state.Views().ShowHistogram();
    const std::string& masterPath = m_state.Slot(m_master).m_strPath;
    m_host.MessageBox(MakeMessage(EMessage::EditCompleted,
                                  {m_slot.m_strPath, std::to_string(m_written.size()), masterPath}));
    operation.End();
    m_file.Close();
    RestoreAttributes();
    Reopen();
}

bool CEditRun::Confirm()
{
    const CFileSlot& master = m_state.Slot(m_master);
    if (m_host.MessageBox(MakeMessage(EMessage::ConfirmEditing,
                                      {m_slot.m_strPath, OneLine(m_slot.m_strInfo), master.m_strPath,
                                       OneLine(master.m_strInfo)})) != EAnswer::Yes)
        return false;
    const std::string backup = BackupPath(m_slot.m_strPath);
    if (m_host.MessageBox(MakeMessage(EMessage::ConfirmBackup, {m_slot.m_strPath, backup})) == EAnswer::Yes &&
        !BackupFile(m_host, m_state.m_busy, m_slot.m_strPath, backup))
    {
        m_host.MessageBox(MakeMessage(EMessage::BackupNotCreated));
        return false;
    }
    const std::optional<CFileAttributes> found = ReadAttributes(m_slot.m_strPath);
    if (!found || (!found->bReadOnly && !found->bHidden))
        return true;
    const EMessage question = found->bReadOnly ? EMessage::ReadOnlyFile : EMessage::HiddenFile;
    if (m_host.MessageBox(MakeMessage(question, m_slot.m_strPath)) != EAnswer::Yes)
        return false;
    if (found->bReadOnly)
    {
        m_attributes = found;
        ClearReadOnly(m_slot.m_strPath, *found);
    }
    return true;
}

// Another program may have changed the file since it was compared: writing at the old addresses would
// corrupt it.
bool CEditRun::StillTheComparedFile()
{
    const std::optional<CFileIdentity> now = IdentityOfPath(m_slot.m_strPath);
    if (m_slot.m_identity && now && now->IsSameFile(*m_slot.m_identity) &&
        now->nSize == m_slot.m_identity->nSize &&
        now->nModifiedSeconds == m_slot.m_identity->nModifiedSeconds &&
        now->nModifiedNanoseconds == m_slot.m_identity->nModifiedNanoseconds)
        return true;
    m_host.MessageBox(MakeMessage(EMessage::FileChanged, m_slot.m_strPath));
    return false;
}

bool CEditRun::WriteTicked(CLongOperation& operation)
{
    CDiscrepancyArray& store = m_state.m_arrDiscrepancies;
    const std::uint64_t n = store.size();
    // Rows written since the last batch left, as store positions of now.
    CRowRanges pending;
    std::uint64_t nLeft = 0; // rows that have left the store so far
    // With Fast Refresh, the first and the last row unticked in this step.
    std::optional<std::uint64_t> firstUnticked;
    std::uint64_t nLastUnticked = 0;
    const std::uint64_t nStep = std::max<std::uint64_t>(1, n / kSteps);
    for (std::uint64_t i = 0; i < n; ++i)
    {
        const std::uint64_t k = i - nLeft;
        CDiscrepancy& record = store[k];
        if (record.m_bChecked)
        {
            const bool bFirstEdited = m_edited == kFirstSide;
            const std::uint64_t address = bFirstEdited ? record.m_nFirstAddress : record.m_nSecondAddress;
            const std::uint8_t byte = bFirstEdited ? record.m_nSecondByte : record.m_nFirstByte;
            if (!m_file.Write(address, &byte, 1))
                return false;
            m_written.emplace_back(address, byte);
            pending.Add(k);
            if (m_bFastRefresh)
            {
                record.m_bChecked = false;
                firstUnticked = firstUnticked.value_or(k);
                nLastUnticked = k;
            }
        }
        operation.SetProgress(i, n - 1);
        if ((i + 1) % nStep != 0 && i + 1 < n)
            continue;
        if (!m_bFastRefresh)
        {
            nLeft += pending.RowCount();
            RemoveRows(pending);
        }
        else if (firstUnticked)
            m_state.Views().ShowUnticked(m_master, *std::exchange(firstUnticked, std::nullopt),
                                         nLastUnticked);
        if (operation.AskToStop(EMessage::InterruptEditing))
            break;
    }
    // With Fast Refresh the written rows were only unticked; they leave together now.
    if (m_bFastRefresh)
    {
        m_host.ShowProgress();
        m_host.SetStatusText(0, "Clearing lists... Wait...");
        RemoveRows(pending);
    }
    return true;
}

void CEditRun::RemoveRows(CRowRanges& ranges)
{
    if (ranges.IsEmpty())
        return;
    m_state.Views().BeginRowRemoval(ranges);
    ranges.EraseFrom(m_state.m_arrDiscrepancies);
    m_state.Views().EndRowRemoval();
    ranges = CRowRanges();
}

// What was written is read back through a new read handle: a byte that is not the master's is a failed
// edit, never a success.
bool CEditRun::Verify()
{
    CReadFile check;
    if (!check.Open(m_slot.m_strPath))
        return false;
    std::vector<std::uint8_t> window;
    for (std::size_t i = 0; i < m_written.size();)
    {
        // The bytes written from this address on that fall within one window.
        const std::uint64_t start = m_written[i].first;
        std::size_t end = i + 1;
        while (end < m_written.size() && m_written[end].first >= m_written[end - 1].first &&
               m_written[end].first - start < kReadBackWindow)
            ++end;
        window.resize(m_written[end - 1].first - start + 1);
        if (check.Read(start, window.data(), window.size()) != static_cast<std::int64_t>(window.size()))
            return false;
        for (; i < end; ++i)
            if (window[m_written[i].first - start] != m_written[i].second)
                return false;
    }
    return true;
}

void CEditRun::RestoreAttributes()
{
    if (m_attributes)
        ::RestoreAttributes(m_slot.m_strPath, *m_attributes);
    m_attributes.reset();
}

// A file that cannot be opened again is reported by the next comparison, which cannot read it.
void CEditRun::Reopen()
{
    m_slot.m_hFile.Open(m_slot.m_strPath);
    // The next edit checks against the file as this one left it.
    m_slot.m_identity = m_slot.m_hFile.Identity();
}

// The failure of an edit that may have written part of its bytes: the error, the attributes put back, and
// the comparison reset (which = 1 closes both files, which = 2 the second only).
void CEditRun::Fail(CLongOperation& operation)
{
    operation.Fail(MakeMessage(EMessage::CannotEditFile, m_slot.m_strPath));
    m_file.Close();
    RestoreAttributes();
    m_state.ClearLists();
    m_state.DeleteDiscrepancies();
    CComparisonObserver& views = m_state.Views();
    const std::vector<ESide> closed = m_edited == kFirstSide ? std::vector<ESide>{kFirstSide, kSecondSide}
                                                             : std::vector<ESide>{kSecondSide};
    for (const ESide side : closed)
    {
        CFileSlot& slot = m_state.Slot(side);
        if (slot.m_bOpen)
            slot.m_hFile.Close();
        slot.m_strPath.clear();
        slot.m_bOpen = false;
        views.SetPathText(side, std::string());
    }
    for (const ESide side : closed)
        views.DisablePathTip(side);
}
} // namespace

void EditFromMaster(CComparisonState& state, ESide edited, bool bFastRefresh)
{
    const CBusyState::CGuard busy(state.m_busy);
    CEditRun(state, edited, bFastRefresh).Run();
}
