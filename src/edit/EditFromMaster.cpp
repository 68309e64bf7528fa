#include "edit/EditFromMaster.h"

#include "compare/CRowRanges.h"
#include "document/CComparisonState.h"
#include "document/CLongOperation.h"
#include "document/GroupThousands.h"
#include "edit/BackupFile.h"
#include "platform/CAlignedBuffer.h"
#include "platform/CWriteFile.h"
#include "platform/CopyFile.h"
#include "platform/FileAttributes.h"

#include <algorithm>
#include <cerrno>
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

// The lock of the edited file, held through its read handle until the run ends.
class CEditLock
{
public:
    explicit CEditLock(CReadFile& file) : m_file(file) {}
    ~CEditLock()
    {
        if (m_bHeld)
            m_file.Unlock();
    }
    CEditLock(const CEditLock&) = delete;
    CEditLock& operator=(const CEditLock&) = delete;

    bool Take() { return m_bHeld = m_file.TryLock(); }

private:
    CReadFile& m_file;
    bool m_bHeld = false;
};

// One editing run: the roles, the identity the edited file must have, the backup, the attributes as
// found, the write handle and the bytes written.
class CEditRun
{
public:
    CEditRun(CComparisonState& state, ESide edited, bool bFastRefresh)
        : m_state(state), m_host(state.Host()), m_edited(edited), m_master(Other(edited)),
          m_slot(state.Slot(edited)), m_bFastRefresh(bFastRefresh), m_lock(m_slot.m_hFile)
    {
    }

    CEditEnd Run();

private:
    bool Prepare();
    bool Unchanged(ESide side);
    bool Refuse(EMessage message, const std::string& argument);
    bool Backup();
    bool ClearAttributes();
    bool OpenForWriting(CLongOperation& operation);
    // Rows nFrom to nEnd of the store as it was when the run began, which held nRows; nLeft of them have
    // left it since.
    struct CStep
    {
        std::uint64_t nFrom, nEnd, nRows, nLeft;
    };
    bool WriteTicked(CLongOperation& operation);
    bool WriteStep(CLongOperation& operation, const CStep& step, CRowRanges& rows);
    void ShowUnticked(const CRowRanges& step, CRowRanges& written);
    bool WriteOne(const CDiscrepancy& record);
    bool Verify();
    void Finish(CLongOperation& operation);
    void RestoreAttributes();
    std::string BackupNote() const;
    void Fail(CLongOperation& operation, const std::string& what);

    CComparisonState& m_state;
    CHost& m_host;
    const ESide m_edited;
    const ESide m_master;
    CFileSlot& m_slot;
    const bool m_bFastRefresh;
    CEditLock m_lock;
    CEditEnd m_end;
    bool m_bInterrupted = false;
    std::optional<CFileIdentity> m_expected; // what the edited file must be: as compared, or as Kiv left it
    std::optional<EBackup> m_backup;         // made or kept, when the person asked for one
    std::optional<CFileAttributes> m_attributes; // set when they were changed for the edit
    CWriteFile m_file;
    std::vector<std::pair<std::uint64_t, std::uint8_t>> m_written; // address and byte, ascending
};

CEditEnd CEditRun::Run()
{
    if (!Prepare())
    {
        RestoreAttributes();
        return m_end;
    }
    CLongOperation operation(m_host, m_state.m_busy);
    if (!OpenForWriting(operation))
        return m_end;
    CWaitCursor wait(m_host);
    operation.Begin("Editing file... Press Esc key to interrupt a process");
    if (!WriteTicked(operation))
        return m_end;
    if (!m_file.Sync())
    {
        Fail(operation, ", but putting them on the disk failed: " + ErrorText(errno));
        return m_end;
    }
    if (!Verify())
    {
        Fail(operation, ", but reading them back did not find the master's bytes: " + ErrorText(errno));
        return m_end;
    }
    Finish(operation);
    return m_end;
}

// Everything before the first write: the questions, the lock, the checks and the backup. False when
// the run ends here, nothing written.
bool CEditRun::Prepare()
{
    if (!m_state.ResultsEditable())
        return Refuse(EMessage::NotCompared, {});
    for (const CDiscrepancy& record : m_state.m_arrDiscrepancies)
        m_end.nTicked += record.m_bChecked ? 1 : 0;
    m_expected = m_slot.m_compared;
    const CFileSlot& master = m_state.Slot(m_master);
    if (m_host.MessageBox(MakeMessage(EMessage::ConfirmEditing,
                                      {m_slot.m_strPath, OneLine(m_slot.m_strInfo), master.m_strPath,
                                       OneLine(master.m_strInfo)})) != EAnswer::Yes)
        return false;
    if (!m_lock.Take())
        return Refuse(errno == EWOULDBLOCK ? EMessage::FileBeingEdited : EMessage::CannotEditFile,
                      m_slot.m_strPath);
    if (!Unchanged(m_edited) || !Unchanged(m_master) || !Backup())
        return false;
    const std::optional<CFileAttributes> found =
        ReadAttributes(m_slot.m_hFile.Descriptor(), m_slot.m_strPath);
    if (!found || (!found->bReadOnly && !found->bHidden))
        return true;
    const EMessage question = found->bReadOnly ? EMessage::ReadOnlyFile : EMessage::HiddenFile;
    if (m_host.MessageBox(MakeMessage(question, m_slot.m_strPath)) != EAnswer::Yes)
        return false;
    if (!found->bReadOnly)
        return true;
    // The question waited for the person: the file is checked again just before its mode changes.
    if (!Unchanged(m_edited))
        return false;
    m_attributes = found;
    return ClearAttributes();
}

// The file that side's path names and its read handle are both still as the comparison found them (the
// edited file: as this run expects it). Otherwise says so, and the results may no longer be edited.
bool CEditRun::Unchanged(ESide side)
{
    const CFileSlot& slot = m_state.Slot(side);
    const std::optional<CFileIdentity>& expected = side == m_edited ? m_expected : slot.m_compared;
    const std::optional<CFileIdentity> byPath = IdentityOfPath(slot.m_strPath);
    const std::optional<CFileIdentity> byHandle = slot.m_hFile.Identity();
    if (expected && byPath && byHandle && *byPath == *expected && *byHandle == *expected)
        return true;
    m_state.ForgetComparedFiles();
    return Refuse(EMessage::FileChanged, slot.m_strPath);
}

bool CEditRun::Refuse(EMessage message, const std::string& argument)
{
    m_host.MessageBox(MakeMessage(message, argument));
    return false;
}

bool CEditRun::Backup()
{
    const std::string backup = BackupPath(m_slot.m_strPath);
    if (m_host.MessageBox(MakeMessage(EMessage::ConfirmBackup, {m_slot.m_strPath, backup})) != EAnswer::Yes)
        return true;
    const CBackupResult result = BackupFile(m_host, m_state.m_busy, m_slot.m_hFile, backup,
                                            {*m_slot.m_compared, *m_state.Slot(m_master).m_compared});
    if (result.eOutcome == EBackup::Failed)
        return Refuse(EMessage::BackupNotCreated, result.strReason);
    m_backup = result.eOutcome;
    return true;
}

// Kiv's own change of the mode moves the change time: the file must be otherwise as expected, and what
// it is now becomes what the write handle must find.
bool CEditRun::ClearAttributes()
{
    const int fd = m_slot.m_hFile.Descriptor();
    if (!ClearReadOnly(fd, *m_attributes))
    {
        m_attributes.reset();
        return Refuse(EMessage::CannotEditFile, m_slot.m_strPath);
    }
    const std::optional<CFileIdentity> now = m_slot.m_hFile.Identity();
    if (!now || !now->IsSameContent(*m_expected))
    {
        m_state.ForgetComparedFiles();
        return Refuse(EMessage::FileChanged, m_slot.m_strPath);
    }
    m_expected = now;
    return true;
}

// The descriptor that writes must name the file that was checked, in the state it was checked in: a
// file put under the name since then is never written. The master is checked once more too.
bool CEditRun::OpenForWriting(CLongOperation& operation)
{
    if (!m_file.Open(m_slot.m_strPath))
    {
        Fail(operation, {});
        return false;
    }
    const std::optional<CFileIdentity> opened = m_file.Identity();
    if (opened && *opened == *m_expected && Unchanged(m_master))
        return true;
    m_file.Close();
    if (!opened)
        Refuse(EMessage::CannotEditFile, m_slot.m_strPath);
    else if (*opened != *m_expected)
    {
        m_state.ForgetComparedFiles();
        Refuse(EMessage::FileChanged, m_slot.m_strPath);
    }
    RestoreAttributes();
    return false;
}

// Walks the rows in at most kSteps steps. After each, the rows written in it leave the store (with Fast
// Refresh: are unticked, and leave together at the end), and Esc is looked at.
bool CEditRun::WriteTicked(CLongOperation& operation)
{
    CDiscrepancyStore& store = m_state.m_arrDiscrepancies;
    const std::uint64_t n = store.size();
    const std::uint64_t nStep = std::max<std::uint64_t>(1, n / kSteps);
    CRowRanges written;      // with Fast Refresh, every row written so far
    std::uint64_t nLeft = 0; // rows that have left the store so far
    for (std::uint64_t from = 0; from < n; from += nStep)
    {
        CRowRanges step;
        if (!WriteStep(operation, {from, std::min(n, from + nStep), n, nLeft}, step))
        {
            Fail(operation, " before the error: " + ErrorText(errno));
            return false;
        }
        if (m_bFastRefresh)
            ShowUnticked(step, written);
        else
        {
            nLeft += step.RowCount();
            store.Remove(step);
        }
        if (operation.AskToStop(EMessage::InterruptEditing))
        {
            m_bInterrupted = m_written.size() < m_end.nTicked;
            break;
        }
    }
    // With Fast Refresh the written rows were only unticked; they leave together now.
    if (m_bFastRefresh)
    {
        m_host.ShowProgress();
        m_host.SetStatusText(0, "Clearing lists... Wait...");
        store.Remove(written);
    }
    return true;
}

// Writes the ticked rows of the step and adds their store positions of now to rows; false (errno set)
// when a write failed.
bool CEditRun::WriteStep(CLongOperation& operation, const CStep& step, CRowRanges& rows)
{
    const CDiscrepancyStore& store = m_state.m_arrDiscrepancies;
    for (std::uint64_t i = step.nFrom; i < step.nEnd; ++i)
    {
        const std::uint64_t k = i - step.nLeft;
        if (store[k].m_bChecked)
        {
            if (!WriteOne(store[k]))
                return false;
            rows.Add(k);
        }
        operation.SetProgress(i, step.nRows - 1);
    }
    return true;
}

// The rows written in a step are shown unticked, the last of them in view, and join those written before.
void CEditRun::ShowUnticked(const CRowRanges& step, CRowRanges& written)
{
    if (step.IsEmpty())
        return;
    m_state.m_arrDiscrepancies.Uncheck(step);
    const CRowRanges::CRun& last = step.Runs().back();
    m_state.Views().ShowRow(last.m_nFirst + last.m_nCount - 1);
    for (const CRowRanges::CRun& run : step.Runs())
        written.Add(run.m_nFirst, run.m_nCount);
}

// Writes the master's byte of the record; false with errno set when it could not be written. An address
// beyond the end of the file is never written: the file would grow.
bool CEditRun::WriteOne(const CDiscrepancy& record)
{
    const bool bFirstEdited = m_edited == kFirstSide;
    const std::uint64_t address = bFirstEdited ? record.m_nFirstAddress : record.m_nSecondAddress;
    const std::uint8_t byte = bFirstEdited ? record.m_nSecondByte : record.m_nFirstByte;
    if (address >= m_expected->nSize)
    {
        errno = EFBIG;
        return false;
    }
    if (!m_file.Write(address, &byte, 1))
        return false;
    m_written.emplace_back(address, byte);
    return true;
}

// What was written is read back through the descriptor that wrote it: a byte that is not the master's
// is a failed edit, never a success.
bool CEditRun::Verify()
{
    CAlignedBuffer window;
    for (std::size_t i = 0; i < m_written.size();)
    {
        // The bytes written from this address on that fall within one window.
        const std::uint64_t start = m_written[i].first;
        std::size_t end = i + 1;
        while (end < m_written.size() && m_written[end].first >= m_written[end - 1].first &&
               m_written[end].first - start < kReadBackWindow)
            ++end;
        window.Resize(m_written[end - 1].first - start + 1);
        if (!m_file.Read(start, window.Data(), window.Size()))
            return false;
        for (; i < end; ++i)
            if (window.Data()[m_written[i].first - start] != m_written[i].second)
            {
                errno = EIO;
                return false;
            }
    }
    return true;
}

// Every byte written is on the disk and was read back: the closing message, the attributes put back, and
// the file as it is now becomes the one the rest of the results describe.
void CEditRun::Finish(CLongOperation& operation)
{
    m_end.nWritten = m_written.size();
    m_end.eOutcome = m_bInterrupted ? EEditOutcome::Interrupted : EEditOutcome::Completed;
    // The bytes written no longer differ: the histogram counts the discrepancies that are left.
    m_state.m_arrDiscrepancies.RecountHistogram();
    const std::string& masterPath = m_state.Slot(m_master).m_strPath;
    const std::string count = GroupThousands(m_end.nWritten);
    m_host.MessageBox(
        m_bInterrupted
            ? MakeMessage(EMessage::EditInterrupted,
                          {m_slot.m_strPath, count, GroupThousands(m_end.nTicked), masterPath, BackupNote()})
            : MakeMessage(EMessage::EditCompleted, {m_slot.m_strPath, count, masterPath}));
    operation.End();
    RestoreAttributes();
    m_slot.m_compared = m_file.Identity();
    if (m_slot.m_compared)
        m_state.Describe(m_edited, static_cast<std::time_t>(m_slot.m_compared->nModifiedSeconds));
    // What close could report was already asked of fsync and the read-back.
    m_file.Close();
}

void CEditRun::RestoreAttributes()
{
    if (!m_attributes)
        return;
    if (!::RestoreAttributes(m_slot.m_hFile.Descriptor(), *m_attributes))
        m_host.MessageBox(MakeMessage(EMessage::AttributesNotRestored, {m_slot.m_strPath, ErrorText(errno)}));
    m_attributes.reset();
}

std::string CEditRun::BackupNote() const
{
    const std::string backup = BackupPath(m_slot.m_strPath);
    if (m_backup == EBackup::Made)
        return "The backup file " + backup + " holds the file as it was before editing.";
    if (m_backup == EBackup::Kept)
        return "The backup file " + backup + " was kept as it was; it was not made from the file now edited.";
    return "No backup was made.";
}

// The failure of an edit that may have written part of its bytes: the error with what was written (what,
// after the count of bytes written, or nothing when the file could not be opened for writing), the
// attributes put back, and the comparison reset (an edit of the first file closes both files, one of the
// second file the second only).
void CEditRun::Fail(CLongOperation& operation, const std::string& what)
{
    m_end.eOutcome = EEditOutcome::Failed;
    m_end.nWritten = m_written.size();
    const int error = errno;
    operation.Fail(what.empty()
                       ? MakeMessage(EMessage::CannotEditFile, m_slot.m_strPath)
                       : MakeMessage(EMessage::EditFailed,
                                     {m_slot.m_strPath,
                                      GroupThousands(m_end.nWritten) + " of the " +
                                          GroupThousands(m_end.nTicked) + " ticked bytes were written" + what,
                                      BackupNote()}));
    errno = error;
    m_file.Close();
    RestoreAttributes();
    m_state.ClearLists();
    m_state.DeleteDiscrepancies();
    m_state.ForgetComparedFiles();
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

CEditEnd EditFromMaster(CComparisonState& state, ESide edited, bool bFastRefresh)
{
    const CBusyState::CGuard busy(state.m_busy);
    return CEditRun(state, edited, bFastRefresh).Run();
}
