/*
 * Edits a file in place under a lock, in batches that are each written, synced and read back
 * before they count as done. The state tying the steps together is m_expected: checks compare the
 * file with it, and both the clearing of the read-only attribute and a committed batch move it on,
 * so the edit's own changes are not taken for someone else's. Write() records its runs for
 * Verify(), which Commit() calls. Before the first byte is written a changed file is told in a
 * box; afterwards it is kept in m_failure for FailureMessage().
 */
#include "edit/CFileEdit.h"

#include "document/CHost.h"
#include "document/GroupThousands.h"
#include "platform/CAlignedBuffer.h"
#include "platform/CReadFile.h"
#include "platform/CopyFile.h"
#include "platform/FileCalls.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace
{
// The written bytes are read back through windows of at most this many bytes, one read each.
constexpr std::uint64_t kReadBackWindow = 64 * 1024;

// The size of the file is looked at after this many writes, besides each Watch(): a file truncated
// meanwhile takes at most this many writes at or past its new end, while the look costs next to nothing
// beside the writes.
constexpr unsigned kWritesBetweenLooks = 256;
} // namespace

CFileEdit::CFileEdit(CHost& host, CBusyState& busy, const std::string& path, CReadFile& file,
                     const CFileIdentity& expected, std::vector<CKeptFile> kept)
    : m_host(host), m_busy(busy), m_strPath(path), m_file(file), m_expected(expected), m_kept(std::move(kept))
{
}

// The attributes are put back before the lock is released, while the file is still held. After an
// earlier End() the call finds m_attributes empty and leaves the mode alone.
CFileEdit::~CFileEdit()
{
    End();
    if (m_bLocked)
        m_file.Unlock();
}

bool CFileEdit::Refuse(const CMessage& message)
{
    m_host.MessageBox(message);
    return false;
}

// Once bytes are written a plain refusal would hide that the file is partly edited, so the change
// is kept as a failure, to be told with the counts and the backup note.
bool CFileEdit::RefuseChanged(const std::string& path)
{
    m_bChanged = true;
    if (m_nWritten > 0)
        return Stop(EEditStep::Changed, 0, path);
    return Refuse(MakeMessage(EMessage::FileChanged, path));
}

bool CFileEdit::IsAsExpected(const std::string& path, const CReadFile& file,
                             const CFileIdentity& expected) const
{
    // Both ways of looking are needed: the path shows a file put in place of the old one, the
    // handle shows whether the file being read is still the same. An identity that cannot be read
    // counts as a change.
    const std::optional<CFileIdentity> byPath = IdentityOfPath(path);
    const std::optional<CFileIdentity> byHandle = file.Identity();
    return byPath && byHandle && *byPath == expected && *byHandle == expected;
}

bool CFileEdit::Unchanged()
{
    if (!IsAsExpected(m_strPath, m_file, m_expected))
        return RefuseChanged(m_strPath);
    return KeptUnchanged();
}

bool CFileEdit::KeptUnchanged()
{
    for (const CKeptFile& kept : m_kept)
        if (!IsAsExpected(kept.strPath, *kept.pFile, kept.identity))
            return RefuseChanged(kept.strPath);
    return true;
}

bool CFileEdit::Begin()
{
    if (!m_file.TryLock())
        return Refuse(MakeMessage(errno == EWOULDBLOCK ? EMessage::FileBeingEdited : EMessage::CannotEditFile,
                                  m_strPath));
    m_bLocked = true;
    // The backup comes before the question about attributes, so it is copied while the file still
    // has the identity the comparison found.
    return Unchanged() && Backup() && AskAboutAttributes();
}

bool CFileEdit::Backup()
{
    const std::string backup = BackupPath(m_strPath);
    // Declining a backup does not end the edit; m_backup stays empty, which BackupNote() reports.
    if (m_host.MessageBox(MakeMessage(EMessage::ConfirmBackup, {m_strPath, backup})) != EAnswer::Yes)
        return true;
    std::vector<CFileIdentity> compared = {m_expected};
    for (const CKeptFile& kept : m_kept)
        compared.push_back(kept.identity);
    const CBackupResult result = BackupFile(m_host, m_busy, m_file, m_expected, backup, compared);
    switch (result.eOutcome)
    {
    case EBackup::Made:
    case EBackup::Kept:
        m_backup = result.eOutcome;
        return true;
    case EBackup::Refused:
        return false;
    case EBackup::SourceChanged:
        return RefuseChanged(m_strPath);
    case EBackup::BackupChanged:
        return Refuse(MakeMessage(EMessage::BackupChanged, backup));
    // A new copy is in place here, but it may not survive a crash, so the edit does not go on with
    // it.
    case EBackup::NotSynced:
        return Refuse(MakeMessage(EMessage::BackupNotSynced, {backup, result.strReason}));
    case EBackup::Failed:
        break;
    }
    return Refuse(MakeMessage(EMessage::BackupNotCreated, result.strReason));
}

bool CFileEdit::AskAboutAttributes()
{
    const std::optional<CFileAttributes> found = ReadAttributes(m_file.Descriptor(), m_strPath);
    // Attributes that cannot be read raise no question; a file that cannot be written then shows
    // itself in Open().
    if (!found || (!found->bReadOnly && !found->bHidden))
        return true;
    // A file that is both read-only and hidden gets just the read-only question.
    const EMessage question = found->bReadOnly ? EMessage::ReadOnlyFile : EMessage::HiddenFile;
    if (m_host.MessageBox(MakeMessage(question, m_strPath)) != EAnswer::Yes)
        return false;
    if (!found->bReadOnly)
        return true;
    // The question waited for the person: the file is checked again just before its mode changes.
    if (!Unchanged())
        return false;
    m_attributes = found;
    return ClearAttributes();
}

// Kiv's own change of the mode moves the change time: the file must be otherwise as expected, and what
// it is now becomes what the write handle must find.
bool CFileEdit::ClearAttributes()
{
    if (!ClearReadOnly(m_file.Descriptor(), *m_attributes))
    {
        // The mode was not cleared, so End() must have nothing to restore.
        m_attributes.reset();
        return Refuse(MakeMessage(EMessage::CannotEditFile, m_strPath));
    }
    const std::optional<CFileIdentity> now = m_file.Identity();
    // m_attributes stays set on this return, so End() still puts the mode back.
    if (!now || !now->IsSameContent(m_expected))
        return RefuseChanged(m_strPath);
    m_expected = *now;
    return true;
}

bool CFileEdit::Open()
{
    if (const CFileResult opened = m_writer.Open(m_strPath); !opened)
        return Stop(EEditStep::Open, opened.nError);
    const std::optional<CFileIdentity> opened = m_writer.Identity();
    if (!opened)
        return Stop(EEditStep::Open, errno);
    // The writer opened the file by its path, which may lead to another file by now; the
    // descriptor itself is therefore checked before a byte goes through it.
    if (*opened != m_expected)
    {
        m_writer.Close();
        return RefuseChanged(m_strPath);
    }
    if (!KeptUnchanged())
    {
        m_writer.Close();
        return false;
    }
    return Watch();
}

bool CFileEdit::Stop(EEditStep step, int error, const std::string& path)
{
    m_failure = CEditFailure{step, error, path.empty() ? m_strPath : path};
    return false;
}

bool CFileEdit::Write(std::uint64_t address, const std::uint8_t* bytes, std::size_t count)
{
    // The count is raised first, so the 256th write since the last look checks the size before it
    // writes.
    if (++m_nUnwatched >= kWritesBetweenLooks)
    {
        m_nUnwatched = 0;
        struct stat info = {};
        if (FileCall::Fstat(m_writer.Descriptor(), &info) != 0)
            return Stop(EEditStep::Write, errno);
        if (static_cast<std::uint64_t>(info.st_size) != m_expected.nSize)
            return Stop(EEditStep::Changed, 0);
    }
    // No write may make the file grow.
    const std::size_t within =
        address >= m_expected.nSize
            ? 0
            : static_cast<std::size_t>(std::min<std::uint64_t>(count, m_expected.nSize - address));
    // With a size of 100, address 98 and count 5 leave 2 bytes to write, and address 100 leaves
    // none. Testing the address first keeps the unsigned subtraction from wrapping.
    if (within > 0)
    {
        if (const CFileResult written = m_writer.Write(address, bytes, within); !written)
            return Stop(EEditStep::Write, written.nError);
        // Recorded after the write succeeded, and always together with the bytes: Verify() finds
        // the bytes of a run by adding up the lengths before it.
        m_runs.emplace_back(address, within);
        // Most runs are one byte long: a range insert costs more than the write's own bookkeeping there.
        if (within == 1)
            m_bytes.push_back(*bytes);
        else
            m_bytes.insert(m_bytes.end(), bytes, bytes + within);
        m_nWritten += within;
    }
    // A run cut at the end of the file fails even though its first part was written, and that part
    // is in the counts.
    return within == count || Stop(EEditStep::Write, EFBIG);
}

bool CFileEdit::Watch()
{
    m_nUnwatched = 0;
    struct stat open = {};
    struct stat named = {};
    if (FileCall::Fstat(m_writer.Descriptor(), &open) != 0)
        return Stop(EEditStep::Write, errno);
    // A link count of zero means that no name is left. Otherwise the path must still lead to the
    // same device and inode, since a file renamed over it leaves this descriptor on the old one.
    if (open.st_nlink == 0 || FileCall::Stat(m_strPath.c_str(), &named) != 0 || named.st_dev != open.st_dev ||
        named.st_ino != open.st_ino)
        return Stop(EEditStep::Removed, 0);
    if (static_cast<std::uint64_t>(open.st_size) != m_expected.nSize)
        return Stop(EEditStep::Changed, 0);
    return true;
}

bool CFileEdit::Commit()
{
    if (const CFileResult synced = m_writer.Sync(); !synced)
        return Stop(EEditStep::Sync, synced.nError);
    if (const CFileResult read = Verify(); !read)
        return Stop(EEditStep::ReadBack, read.nError);
    if (!Watch())
        return false;
    // Taken after the sync and the checks, because the batch's own writes changed the file's
    // times; with the old identity the next Open() would refuse the file as changed.
    const std::optional<CFileIdentity> now = m_writer.Identity();
    if (!now)
        return Stop(EEditStep::ReadBack, errno);
    m_expected = *now;
    // The next batch must verify its own runs alone; m_nWritten stays, as it counts the whole
    // edit.
    m_runs.clear();
    m_bytes.clear();
    // What close could report was already asked of fsync and the read-back.
    m_writer.Close();
    return true;
}

void CFileEdit::Abandon()
{
    // The result of the sync is dropped: the failure that led here is the one to report.
    if (m_writer.IsOpen())
        m_writer.Sync();
    m_writer.Close();
    m_runs.clear();
    m_bytes.clear();
}

// What was written is read back through the descriptor that wrote it: a byte that is not the one written
// is a failed edit, never a success.
CFileResult CFileEdit::Verify()
{
    CAlignedBuffer window;
    std::size_t byte = 0; // where the bytes of run i start in m_bytes
    for (std::size_t i = 0; i < m_runs.size();)
    {
        // The runs from this one on that fall within one window (the first one whole, however long).
        const std::uint64_t start = m_runs[i].first;
        // Runs (0, 10), (20, 5) and (70000, 1) give a first window of bytes 0 to 24; the third
        // would stretch it to 70001 bytes, over the 65536 allowed, and starts its own. A run
        // starting below the end of the previous one also starts a new window.
        std::size_t end = i + 1;
        std::uint64_t last = start + m_runs[i].second;
        while (end < m_runs.size() && m_runs[end].first >= last &&
               m_runs[end].first + m_runs[end].second - start <= kReadBackWindow)
        {
            last = m_runs[end].first + m_runs[end].second;
            ++end;
        }
        window.Resize(last - start);
        if (const CFileResult read = m_writer.Read(start, window.Data(), window.Size()); !read)
            return read;
        // The outer loop has no step of its own; i moves on here. Bytes in the gaps between runs
        // are read but not compared.
        for (; i < end; ++i)
        {
            if (!std::equal(m_bytes.begin() + static_cast<std::ptrdiff_t>(byte),
                            m_bytes.begin() + static_cast<std::ptrdiff_t>(byte + m_runs[i].second),
                            window.Data() + (m_runs[i].first - start)))
                return CFileResult::Failed(EFileStep::Read, EIO);
            byte += m_runs[i].second;
        }
    }
    return {};
}

std::optional<CFileIdentity> CFileEdit::End()
{
    if (const CFileResult restored =
            m_attributes ? RestoreAttributes(m_file.Descriptor(), *m_attributes) : CFileResult{};
        !restored)
        m_host.MessageBox(
            MakeMessage(EMessage::AttributesNotRestored, {m_strPath, ErrorText(restored.nError)}));
    // Cleared even when restoring failed, so the destructor does not try again and show the
    // message twice.
    m_attributes.reset();
    // Read after the attributes are back, since changing the mode moves the change time that is
    // part of the identity.
    return m_file.Identity();
}

std::string CFileEdit::BackupNote() const
{
    const std::string backup = BackupPath(m_strPath);
    if (m_backup == EBackup::Made)
        return "The backup file " + backup + " holds the file as it was before editing.";
    if (m_backup == EBackup::Kept)
        return "The backup file " + backup + " was kept as it was; it was not made from the file now edited.";
    return "No backup was made.";
}

CMessage CFileEdit::FailureMessage() const
{
    // Without a kept failure this falls back to a write error with number 0, so the call needs no
    // check by the caller.
    const CEditFailure failure = m_failure.value_or(CEditFailure{});
    const std::string written = GroupThousands(m_nWritten);
    const std::string ticked = GroupThousands(m_nTicked);
    // The count includes the batch that failed, whose bytes may not have been synced or read back.
    const std::string counts = written + " of the " + ticked + " ticked bytes were written";
    switch (failure.eStep)
    {
    case EEditStep::Open:
        // With no byte written the file's content is untouched, so neither counts nor a backup
        // note are needed; a later batch that cannot open the file needs both.
        if (m_nWritten == 0)
            return MakeMessage(EMessage::CannotEditFile, m_strPath);
        return MakeMessage(EMessage::EditFailed,
                           {m_strPath,
                            counts + ", but the file could not be opened again: " + ErrorText(failure.nError),
                            BackupNote()});
    case EEditStep::Write:
        return MakeMessage(
            EMessage::EditFailed,
            {m_strPath, counts + " before the error: " + ErrorText(failure.nError), BackupNote()});
    case EEditStep::Sync:
        return MakeMessage(EMessage::EditFailed,
                           {m_strPath,
                            counts + ", but putting them on the disk failed: " + ErrorText(failure.nError),
                            BackupNote()});
    case EEditStep::ReadBack:
        return MakeMessage(
            EMessage::EditFailed,
            {m_strPath,
             counts + ", but reading them back did not find the master's bytes: " + ErrorText(failure.nError),
             BackupNote()});
    case EEditStep::Changed:
        // The path is the one kept with the failure, which may be that of a kept file instead of
        // the edited one.
        return MakeMessage(EMessage::ChangedWhileEdited, {failure.strPath, written, ticked, BackupNote()});
    case EEditStep::Removed:
        return MakeMessage(EMessage::RemovedWhileEdited, {failure.strPath, written, ticked, BackupNote()});
    }
    return MakeMessage(EMessage::CannotEditFile, m_strPath);
}
