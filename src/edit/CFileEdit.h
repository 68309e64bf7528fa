#pragma once

#include "edit/BackupFile.h"
#include "platform/CFileIdentity.h"
#include "platform/CWriteFile.h"
#include "platform/FileAttributes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CBusyState;
class CHost;
class CReadFile;
struct CMessage;

// A file that an edit reads from and that must stay as it was for the whole edit (a master): its path,
// its read handle (not owned) and the identity it must keep.
struct CKeptFile
{
    std::string strPath;
    const CReadFile* pFile = nullptr;
    CFileIdentity identity;
};

// Why the writes of an edit stopped: the step that failed and the system's error number there.
enum class EEditStep
{
    Open,     // the file could not be opened for writing
    Write,    // a write failed (EFBIG: an address at or past the end of the file)
    Sync,     // the written bytes could not be put on the disk
    ReadBack, // the written bytes could not be read back, or were not the bytes written
    Changed,  // the file (or a kept file: strPath) changed while it was edited
    Removed,  // the file was removed, or another file put under its name, while it was edited
};

struct CEditFailure
{
    EEditStep eStep = EEditStep::Write;
    int nError = 0;
    std::string strPath; // the file that changed, for Changed
};

// One edit of a file in place, however many batches of writes it takes, as every writer of a person's
// file must do it. In order: Begin() (the lock of the file, taken through its read handle and held until
// the object ends; the file and the kept files checked; "Confirm Backup" and the backup; the read-only or
// hidden question and the read-only attribute cleared); then for each batch Open() (a write descriptor,
// which must find the file as expected), Write() for each run of bytes, and Commit() (fsync, every byte
// read back through the descriptor that wrote it; what the file is then becomes what the next batch must
// find). Before every batch the file and the kept files must still be as expected, and during the writes
// the size and the name of the file are watched (Watch(), which the caller calls between its steps, and
// the size every few hundred writes): no address at or past the file's size is written, and a file
// truncated under a running write is written past its new end by at most those few hundred writes. End() puts
// the attributes back. Messages of refusals before the first write are shown here; a failed batch is said by
// the caller with FailureMessage(), which counts the whole edit. Used from the one thread that runs the core.
class CFileEdit
{
public:
    // path and file: the edited file, open for reading; expected: the state it was compared in. kept:
    // the files whose bytes are written into it.
    CFileEdit(CHost& host, CBusyState& busy, const std::string& path, CReadFile& file,
              const CFileIdentity& expected, std::vector<CKeptFile> kept);
    ~CFileEdit();
    CFileEdit(const CFileEdit&) = delete;
    CFileEdit& operator=(const CFileEdit&) = delete;

    // The edited file (by its path and its handle, as this edit expects it) and every kept file are as
    // expected. Otherwise false: before the first write said as "has changed since it was compared", after
    // it kept as the failure (Changed) for FailureMessage(). Changed() is then true.
    bool Unchanged();
    // A file found changed by other means (a comparison): said as Unchanged() says it; always false.
    bool RefuseChanged(const std::string& path);
    // Everything before the first write; false when the edit ends here, said.
    bool Begin();
    // A write descriptor on the file, which must be the file as expected; the kept files checked again.
    bool Open();
    // Writes count bytes at address (the file's size looked at every few hundred writes); false with the
    // failure kept. Bytes at or past the end are not written (EFBIG), those before it are.
    bool Write(std::uint64_t address, const std::uint8_t* bytes, std::size_t count);
    // The file still has its size and still has its name; false with the failure kept.
    bool Watch();
    // Puts the batch on the disk and reads it back; false with the failure kept. Closes the descriptor.
    bool Commit();
    // After a failure: what was written is put on the disk as far as it can be, and the descriptor closed.
    void Abandon();
    // The attributes put back (said when they cannot be); the identity of the file now, for the results
    // that describe it.
    std::optional<CFileIdentity> End();

    void AddTicked(std::uint64_t count) { m_nTicked += count; }
    std::uint64_t Written() const { return m_nWritten; }
    std::uint64_t Ticked() const { return m_nTicked; }
    bool Changed() const { return m_bChanged; }
    // The writes stopped (Unchanged, Open, Write, Watch or Commit kept why): FailureMessage() says it.
    bool Failed() const { return m_failure.has_value(); }
    // "The backup file ... holds the file as it was before editing." or what else is true of the backup.
    std::string BackupNote() const;
    // The failure of the writes, with the counts of the whole edit and the backup note.
    CMessage FailureMessage() const;

private:
    bool Refuse(const CMessage& message);
    bool IsAsExpected(const std::string& path, const CReadFile& file, const CFileIdentity& expected) const;
    // Every kept file is as expected; otherwise refused as Unchanged() refuses.
    bool KeptUnchanged();
    bool Backup();
    bool AskAboutAttributes();
    bool ClearAttributes();
    bool Stop(EEditStep step, int error, const std::string& path = {});
    CFileResult Verify();

    CHost& m_host;
    CBusyState& m_busy;
    const std::string m_strPath;
    CReadFile& m_file;
    CFileIdentity m_expected; // what the edited file must be: as compared, or as the last batch left it
    const std::vector<CKeptFile> m_kept;
    bool m_bLocked = false;
    bool m_bChanged = false;
    std::optional<EBackup> m_backup;             // made or kept, when the person asked for one
    std::optional<CFileAttributes> m_attributes; // set while they are changed for the edit
    CWriteFile m_writer;
    std::optional<CEditFailure> m_failure;
    std::uint64_t m_nWritten = 0; // bytes written and read back in committed batches, and in this one
    std::uint64_t m_nTicked = 0;
    unsigned m_nUnwatched = 0; // writes since the size was last looked at
    // The batch written and not yet read back: each run's address and length, and their bytes in order.
    std::vector<std::pair<std::uint64_t, std::size_t>> m_runs;
    std::vector<std::uint8_t> m_bytes;
};
