#pragma once

#include "patch/CIpsPatch.h"
#include "patch/CPatchChecker.h"
#include "patch/CRecordedWrites.h"
#include "patch/IPatchSink.h"
#include "platform/CFileIdentity.h"
#include "platform/CReadFile.h"

#include <optional>
#include <string>
#include <sys/types.h>

class CBusyState;
class CHost;

enum class EApplyOutcome
{
    Applies,        // every entry matches the file (after Check) or the result was written (after WriteTo)
    AlreadyApplied, // no entry matches but the file is the target already: nothing to write
    Conflicts,      // some entries do not match: nothing is written
    BadPatch,       // the patch is malformed, truncated or contradictory: error says where
    Failed          // a file could not be opened, read or written: strFailure says which and why
};

// How a check or a writing ended.
struct CApplyEnd
{
    EApplyOutcome eOutcome = EApplyOutcome::Failed;
    EPatchKind eKind = EPatchKind::Kiv;
    CPatchCheck check;
    std::optional<CPatchError> error;
    std::string strFailure;
    // After WriteTo: the result's SHA-256 is the patch's target (claimed only when the file was the
    // patch's source by its SHA-256).
    bool bTargetHashChecked = false;
};

// Applies a patch to a file in two steps: Check reads the patch whole and checks every entry against the
// file; WriteTo then writes the result to a new file, never to the file itself or to the patch. The
// patch and the file stay open in between, and both must be as they were at the check when the result
// is written.
class CPatchApplier
{
public:
    // nKeptWrites bounds the memory that the check of a patch written in place may keep of its writes,
    // so that they are not read again from the patch (CRecordedWrites).
    explicit CPatchApplier(std::size_t nKeptWrites = CRecordedWrites::kMaxBytes) : m_nKeptWrites(nKeptWrites)
    {
    }
    ~CPatchApplier();
    CPatchApplier(const CPatchApplier&) = delete;
    CPatchApplier& operator=(const CPatchApplier&) = delete;

    // Opens the patch and the file, recognises the kind of patch from its content and checks it (reversed
    // with bReverse, which only a Kiv patch can be). A Kiv patch is read as it is checked; an IPS patch,
    // whose records may come in any order, is read whole, and the file with it (IPS reaches 16 MiB); a
    // VCDIFF patch is decoded whole into a scratch file of the system's temporary folder, checking the
    // windows' Adler-32.
    CApplyEnd Check(const std::string& patchPath, const std::string& filePath, bool bReverse);
    // The same check as a long operation of host: the progress bar follows the reading of the file, and
    // Esc asks "Interrupt checking the patch?". Nothing when a person stopped it: nothing can be written
    // then.
    std::optional<CApplyEnd> Check(CHost& host, CBusyState& busy, const std::string& patchPath,
                                   const std::string& filePath, bool bReverse);
    // Writes the result of the patch checked to out through a temporary file put in its place as a report
    // is (CReportFile: a link leads to the file it names), with the file's permissions; the SHA-256 of the
    // result must be the target's when the file's was the source's. out may be neither the file nor the
    // patch, nor anything but a regular file when it exists.
    CApplyEnd WriteTo(const std::string& out);
    // Writes the result of the patch checked into the file itself, through the repair's edit (CFileEdit):
    // the lock, the identity of the check (the patch's too), "Confirm Editing" with the patch as the
    // master, the backup and its questions, the read-only and hidden questions, then the NEW bytes in
    // place, put on the disk and read back; when the file's SHA-256 was the source's, the result's must be
    // the target's: the check hashes the result it predicts, and one that is not the target is refused
    // before anything is written. Only a patch that changes bytes
    // where they are can be written so (CPatchCheck::bInPlace); any other is written, after the same
    // questions and backup, to a new file beside the file with its mode, put on the disk and renamed over
    // it (refused for a file with other names or a symbolic link, which would keep the old bytes). A
    // refusal or failure that the edit said through host gives Failed with no strFailure.
    CApplyEnd ApplyInPlace(CHost& host, CBusyState& busy);

    const CApplyEnd& Checked() const { return m_checked; }

private:
    std::optional<std::string> Open(const std::string& patchPath, const std::string& filePath);
    // The check, with watch hearing how far the reading of the file has come (a Kiv patch's); nothing when
    // the watch stopped it.
    std::optional<CApplyEnd> CheckWatched(const std::string& patchPath, const std::string& filePath,
                                          bool bReverse, const CForwardReader::CWatch& watch);
    CApplyEnd CheckIps();
    // Nothing when the watch stopped the decoding.
    std::optional<CApplyEnd> CheckVcdiff(const CForwardReader::CWatch& watch);
    CApplyEnd Classify();
    CApplyEnd Failure(std::string why) const;
    CApplyEnd BadPatch(CPatchError error);
    bool Unchanged() const;
    std::optional<std::string> WriteResult(int fd, std::string& sha256) const;
    bool WriteInPlace(class CFileEdit& edit);
    CApplyEnd ReplaceFile(class CFileEdit& edit, mode_t mode);

    std::size_t m_nKeptWrites;
    std::string m_strPatchPath;
    std::string m_strFilePath;
    CReadFile m_patch;
    CReadFile m_file;
    std::optional<CFileIdentity> m_patchIdentity;
    std::optional<CFileIdentity> m_fileIdentity;
    bool m_bReverse = false;
    std::optional<CIpsPatch> m_ips; // an IPS patch, read whole at the check
    // The writes of a Kiv patch written in place, kept at the check when they fitted.
    std::optional<CRecordedWrites> m_writes;
    int m_nScratch = -1; // the result of a VCDIFF patch, decoded at the check
    CApplyEnd m_checked;
};
