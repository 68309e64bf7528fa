/*
 * Checks a patch against a file, then writes the result to a new file or over the file itself.
 * CheckWatched opens both, chooses a path by the patch's first bytes and leaves its verdict in
 * m_checked, along with what the writing reuses: m_ips for IPS, m_nScratch for VCDIFF and, when
 * kept, m_writes for a Kiv patch. WriteTo and ApplyInPlace go on only from the verdict Applies, so
 * a check must come first. WriteResult produces the whole new content, while WriteInPlace puts
 * just the patch's writes into the file.
 */
#include "patch/CPatchApplier.h"

#include "document/CHost.h"
#include "document/CLongOperation.h"
#include "document/FileDescription.h"
#include "edit/CFileEdit.h"
#include "patch/CInPlaceWrites.h"
#include "patch/CPatchInput.h"
#include "patch/CPatchedOutput.h"
#include "patch/CVcdiffDecoder.h"
#include "patch/PatchKindOf.h"
#include "patch/ReadKivPatch.h"
#include "patch/WriteChecked.h"
#include "platform/CReportFile.h"
#include "platform/CopyFile.h"
#include "platform/FileCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace
{
// How much of the patch's start PatchKindOf gets to see; a shorter patch simply gives it fewer
// bytes.
constexpr std::size_t kStart = 16;
constexpr std::size_t kPiece = 1 << 20;

// The whole of file, or nothing when it could not be read whole.
std::optional<std::string> ReadWhole(const CReadFile& file)
{
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    for (std::size_t at = 0; at < bytes.size();)
    {
        const std::size_t count = std::min(bytes.size() - at, kPiece);
        // A short count fails like an error does: if the file shrank meanwhile, the rest of the
        // buffer would still be zeros and pass for its content.
        if (file.Read(at, bytes.data() + at, count) != static_cast<std::int64_t>(count))
            return std::nullopt;
        at += count;
    }
    return bytes;
}
} // namespace

CPatchApplier::~CPatchApplier()
{
    if (m_nScratch >= 0)
        FileCall::Close(m_nScratch);
}

// Works on a copy and leaves m_checked alone, so after a failed WriteTo another can be tried
// without a new check. The check's own failures are assigned to m_checked by their callers, which
// bars writing afterwards.
CApplyEnd CPatchApplier::Failure(std::string why) const
{
    CApplyEnd end = m_checked;
    end.eOutcome = EApplyOutcome::Failed;
    end.strFailure = std::move(why);
    return end;
}

// Unlike Failure, this stores the verdict in m_checked, so a later WriteTo returns the same error.
CApplyEnd CPatchApplier::BadPatch(CPatchError error)
{
    m_checked.eOutcome = EApplyOutcome::BadPatch;
    m_checked.error = std::move(error);
    return m_checked;
}

std::optional<std::string> CPatchApplier::Open(const std::string& patchPath, const std::string& filePath)
{
    m_strPatchPath = patchPath;
    m_strFilePath = filePath;
    if (!m_patch.Open(patchPath))
        return patchPath + ": " + ErrorText(errno);
    if (!m_file.Open(filePath))
        return filePath + ": " + ErrorText(errno);
    m_patchIdentity = m_patch.Identity();
    m_fileIdentity = m_file.Identity();
    if (!m_patchIdentity || !m_fileIdentity)
        return filePath + ": " + ErrorText(errno);
    // The identities are compared and not the paths, since two different paths can lead to one
    // file.
    if (m_patchIdentity->IsSameFile(*m_fileIdentity))
        return "the patch cannot be applied to itself";
    return std::nullopt;
}

CApplyEnd CPatchApplier::Check(const std::string& patchPath, const std::string& filePath, bool bReverse)
{
    // There is no watch to stop this check, so there is a value to take out of the optional.
    return *CheckWatched(patchPath, filePath, bReverse, {});
}

std::optional<CApplyEnd> CPatchApplier::Check(CHost& host, CBusyState& busy, const std::string& patchPath,
                                              const std::string& filePath, bool bReverse)
{
    CLongOperation operation(host, busy, "Press Esc key to interrupt a process");
    return CheckWatched(patchPath, filePath, bReverse,
                        [&operation](std::uint64_t read, std::uint64_t size)
                        {
                            // The watch returns true to go on, hence the negation: a yes to the
                            // question stops the reading.
                            operation.SetProgress(read, size);
                            return !operation.AskToStop(EMessage::InterruptPatchCheck);
                        });
}

std::optional<CApplyEnd> CPatchApplier::CheckWatched(const std::string& patchPath,
                                                     const std::string& filePath, bool bReverse,
                                                     const CForwardReader::CWatch& watch)
{
    // Whatever an earlier check left goes first. The writing chooses its path by which of these
    // members is set, so a leftover scratch file would be written as the result of the next patch.
    // The fresh CApplyEnd starts as Failed, which also keeps a check that was stopped from being
    // written.
    m_checked = CApplyEnd();
    m_ips.reset();
    m_writes.reset();
    if (m_nScratch >= 0)
        FileCall::Close(m_nScratch);
    m_nScratch = -1;
    m_bReverse = bReverse;
    if (const std::optional<std::string> why = Open(patchPath, filePath))
        return m_checked = Failure(*why);
    char start[kStart] = {};
    const std::int64_t length = m_patch.Read(0, start, sizeof start);
    if (length < 0)
        return m_checked = Failure(patchPath + ": " + ErrorText(errno));
    const std::optional<EPatchKind> kind =
        PatchKindOf(std::string_view(start, static_cast<std::size_t>(length)));
    if (!kind)
        return BadPatch({"offset 0", "not a patch that Kiv reads (a Kiv patch, VCDIFF or IPS)"});
    m_checked.eKind = *kind;
    // An IPS or VCDIFF patch holds the target's bytes but not the old ones they replace, so it
    // cannot be turned round.
    if (*kind != EPatchKind::Kiv && bReverse)
        return BadPatch({"offset 0", std::string(*kind == EPatchKind::Ips ? "an IPS" : "a VCDIFF") +
                                         " patch works one way only: --reverse takes a Kiv patch"});
    if (*kind == EPatchKind::Ips)
        return CheckIps();
    if (*kind == EPatchKind::Vcdiff)
        return CheckVcdiff(watch);
    CPatchInput in(m_patch.Descriptor());
    // The checker is the sink of ReadKivPatch: entries are compared with the file as they are
    // parsed, and the writes may be kept for WriteInPlace within the bound of m_nKeptWrites.
    CPatchChecker checker(m_file, m_nKeptWrites);
    checker.Watch(watch);
    const CPatchReadEnd read = ReadKivPatch(in, bReverse, checker);
    if (checker.Stopped())
        return std::nullopt;
    // Stored before the errors are looked at, so that the end returned for a bad patch still
    // carries the check as far as it came.
    m_checked.check = checker.Check();
    m_writes = checker.TakeWrites();
    if (read.error)
        return BadPatch(*read.error);
    // The checker tells only that a read failed, not why, so the reason given is the general EIO.
    if (checker.ReadFailed())
        return m_checked = Failure(filePath + ": " + ErrorText(EIO));
    return Classify();
}

CApplyEnd CPatchApplier::CheckIps()
{
    CPatchInput in(m_patch.Descriptor());
    m_ips.emplace();
    if (const std::optional<CPatchError> error = m_ips->Read(in))
        return BadPatch(*error);
    // The file is read once the patch has been parsed without error, so a malformed patch costs no
    // reading of the file.
    const std::optional<std::string> file = ReadWhole(m_file);
    if (!file)
        return m_checked = Failure(m_strFilePath + ": " + ErrorText(EIO));
    m_checked.check = m_ips->Check(*file);
    return Classify();
}

std::optional<CApplyEnd> CPatchApplier::CheckVcdiff(const CForwardReader::CWatch& watch)
{
    const std::string folder = std::filesystem::temp_directory_path().string();
    // O_TMPFILE makes a file without a name, so nothing stays in the folder once the descriptor is
    // closed, even if the process dies. Where the file system does not support it, the check fails
    // with the folder's name. The descriptor stays open for WriteResult.
    m_nScratch = FileCall::Open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_nScratch < 0)
        return m_checked = Failure(folder + ": " + ErrorText(errno));
    CPatchInput in(m_patch.Descriptor());
    const CVcdiffEnd decoded = DecodeVcdiff(in, m_patch.Size(), m_file, m_nScratch, watch);
    if (decoded.bStopped)
        return std::nullopt;
    m_checked.check = decoded.check;
    if (decoded.error)
        return BadPatch(*decoded.error);
    if (!decoded.strFailure.empty())
        return m_checked = Failure(decoded.strFailure);
    return Classify();
}

CApplyEnd CPatchApplier::Classify()
{
    // Asked before the conflicts: in a file that is the target already the entries do not match,
    // and counting first would call that Conflicts.
    if (m_checked.check.AlreadyApplied())
        m_checked.eOutcome = EApplyOutcome::AlreadyApplied;
    else
        m_checked.eOutcome =
            m_checked.check.nConflicts == 0 ? EApplyOutcome::Applies : EApplyOutcome::Conflicts;
    return m_checked;
}

// An identity that cannot be read counts as a change, so the result is refused in doubt.
bool CPatchApplier::Unchanged() const
{
    const std::optional<CFileIdentity> patch = m_patch.Identity();
    const std::optional<CFileIdentity> file = m_file.Identity();
    return patch && file && patch->IsSameContent(*m_patchIdentity) && file->IsSameContent(*m_fileIdentity);
}

// The result into the temporary file, every byte of it read back, with its SHA-256 for a Kiv patch; a
// failure says why.
std::optional<std::string> CPatchApplier::WriteResult(int fd, std::string& sha256) const
{
    std::string readBack;
    // Neither this path nor the IPS one sets sha256. The callers compare it only when
    // SourceHashMatches is true.
    if (m_nScratch >= 0)
    {
        std::string piece(kPiece, '\0');
        // The offset advances by what was read, and a read of zero bytes ends the loop. With full
        // reads, a result of 2.5 MiB comes as 1, 1 and 0.5 MiB, then zero.
        for (off_t at = 0;;)
        {
            const ssize_t n = FileCall::Pread(m_nScratch, piece.data(), piece.size(), at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return "the decoded result could not be read back: " + ErrorText(errno);
            if (n == 0)
                return std::nullopt;
            const std::string_view bytes(piece.data(), static_cast<std::size_t>(n));
            if (const std::optional<std::string> why =
                    WriteChecked(fd, static_cast<std::uint64_t>(at), bytes, readBack))
                return "the result " + *why;
            at += n;
        }
    }
    if (m_ips)
    {
        std::optional<std::string> file = ReadWhole(m_file);
        if (!file)
            return m_strFilePath + ": " + ErrorText(EIO);
        const std::string result = m_ips->Apply(std::move(*file));
        if (const std::optional<std::string> why = WriteChecked(fd, 0, result, readBack))
            return "the result " + *why;
        return std::nullopt;
    }
    CPatchInput in(m_patch.Descriptor());
    CPatchedOutput result(m_file, fd);
    const CPatchReadEnd read = ReadKivPatch(in, m_bReverse, result);
    // Without an error in the patch itself, it was the output that ended the reading, and it holds
    // the reason.
    if (!read.Whole())
        return read.error ? read.error->strText : result.Error();
    sha256 = result.Sha256();
    return std::nullopt;
}

namespace
{
// The file as it is now, on one line, for "Confirm Editing".
std::string DescriptionNow(const CReadFile& file)
{
    const std::optional<CFileIdentity> now = file.Identity();
    if (!now)
        return std::string();
    std::string text = FileDescription(now->nSize, static_cast<std::time_t>(now->nModifiedSeconds));
    // Joins the lines of the description: "a,\r\nb" becomes "a, b". The search can go on from the
    // same place, as the replacement does not match again.
    for (std::size_t at = text.find(",\r\n"); at != std::string::npos; at = text.find(",\r\n", at))
        text.replace(at, 3, ", ");
    return text;
}

} // namespace

bool CPatchApplier::WriteInPlace(CFileEdit& edit)
{
    if (m_ips)
    {
        std::optional<std::string> file = ReadWhole(m_file);
        if (!file)
            return false;
        const std::string result = m_ips->Apply(std::move(*file));
        // The result is built whole in memory, with each byte at its offset in the file, so a
        // range is copied from the same offset it is written to. Bytes outside the ranges are not
        // written.
        for (const auto& [offset, length] : m_ips->Ranges())
            if (!edit.Write(offset, reinterpret_cast<const std::uint8_t*>(result.data()) + offset,
                            static_cast<std::size_t>(length)))
                return false;
        return true;
    }
    CInPlaceWrites writes(edit);
    // Writes kept at the check are replayed from memory. Otherwise the patch is parsed a second
    // time, in the same direction as at the check.
    if (m_writes)
        return m_writes->ForEach([&](std::uint64_t offset, std::string_view bytes)
                                 { return writes.Put(offset, bytes); });
    CPatchInput in(m_patch.Descriptor());
    return ReadKivPatch(in, m_bReverse, writes).Whole();
}

CApplyEnd CPatchApplier::ApplyInPlace(CHost& host, CBusyState& busy)
{
    if (m_checked.eOutcome != EApplyOutcome::Applies)
        return m_checked;
    // This can be refused before the edit starts, because the check has predicted the result's
    // hash for a patch written in place. For other patches ReplaceFile compares the hash once the
    // new file is written.
    if (m_checked.check.bInPlace && m_checked.check.SourceHashMatches() &&
        m_checked.check.strResultSha256 != m_checked.check.target.strSha256)
        return Failure(m_strFilePath +
                       ": the result's SHA-256 would not be the patch's target. Nothing was changed.");
    // Filled only when the file will be replaced, and before the edit begins, so that ReplaceFile
    // gets the mode the file had then.
    struct stat info = {};
    if (!m_checked.check.bInPlace)
    {
        // Renamed over: the name must be the file's only one, and no link to it.
        if (FileCall::Lstat(m_strFilePath.c_str(), &info) != 0)
            return Failure(m_strFilePath + ": " + ErrorText(errno));
        // Lstat does not follow a link, so a symbolic link is seen as one here and gets its own
        // wording below.
        if (!S_ISREG(info.st_mode) || info.st_nlink != 1)
            return Failure(m_strFilePath +
                           ": the patch changes the file's size or moves its bytes, and the file " +
                           (S_ISREG(info.st_mode) ? "has other names (hard links)" : "is a symbolic link") +
                           ", which would keep the old bytes: give -o OUT for a new file");
    }
    // The edit is given the identities taken at the check, not new ones, so both files are held
    // against what was checked.
    CFileEdit edit(host, busy, m_strFilePath, m_file, *m_fileIdentity,
                   {{m_strPatchPath, &m_patch, *m_patchIdentity}});
    // The order matters: the question is put only if the files are unchanged, and Begin runs only
    // after a Yes.
    const bool bAsked = edit.Unchanged() &&
                        host.MessageBox(MakeMessage(EMessage::ConfirmEditing,
                                                    {m_strFilePath, DescriptionNow(m_file), m_strPatchPath,
                                                     DescriptionNow(m_patch)})) == EAnswer::Yes;
    // The reason is left empty because the person declined or the edit has spoken through the
    // host; a text here would report it twice.
    if (!bAsked || !edit.Begin())
        return Failure(std::string());
    if (!m_checked.check.bInPlace)
        return ReplaceFile(edit, info.st_mode & 07777);
    edit.AddTicked(m_checked.check.nChangedBytes);
    if (!edit.Open())
    {
        // Open may also end without a failure of the edit, and then there is no message to show.
        if (edit.Failed())
            host.MessageBox(edit.FailureMessage());
        edit.End();
        return Failure(std::string());
    }
    const bool bWritten = WriteInPlace(edit);
    // Commit is tried only after the writes have succeeded; a failure of either goes through
    // Abandon.
    if (!bWritten || !edit.Commit())
    {
        edit.Abandon();
        // Not the edit's own failure: the patch or the file could not be read again.
        const std::string why = edit.Failed() ? std::string()
                                              : m_strFilePath +
                                                    ": the patch or the file could not be read while "
                                                    "the file was written. " +
                                                    edit.BackupNote();
        if (edit.Failed())
            host.MessageBox(edit.FailureMessage());
        edit.End();
        return Failure(why);
    }
    // Every byte written was read back through the file's descriptor while the file was locked and as
    // checked, and the others are as they were at the check: the file holds the result hashed then.
    edit.End();
    CApplyEnd end = m_checked;
    // No hash is taken again here: a matching source whose predicted result is not the target was
    // refused at the start, so a matching source is enough for the claim.
    end.bTargetHashChecked = m_checked.check.SourceHashMatches();
    return end;
}

// The result written to a new file beside the file, with the file's mode as it was before the edit
// began, put on the disk and renamed over the file once the file is still as expected and the result's
// SHA-256 is the target's (when the source's was the file's).
CApplyEnd CPatchApplier::ReplaceFile(CFileEdit& edit, mode_t mode)
{
    // Ends the edit on the way out and adds its note on the backup to the reason.
    const auto failed = [&](std::string why)
    {
        edit.End();
        return Failure(m_strFilePath + ": " + std::move(why) + " " + edit.BackupNote());
    };
    CReportFile output;
    if (!output.Create(m_strFilePath, mode))
        return failed("the new file beside it could not be made: " + ErrorText(errno) +
                      ". Nothing was changed.");
    std::string sha256;
    if (const std::optional<std::string> why = WriteResult(output.Descriptor(), sha256))
        return failed(*why + ". Nothing was changed.");
    // The edit says how the file changed, if it did.
    if (!edit.Unchanged() || !Unchanged())
    {
        edit.End();
        return Failure(std::string());
    }
    CApplyEnd end = m_checked;
    // The target's hash is expected only of the patch's exact source. A file that differs from it
    // outside the entries can still apply, and its result then rightly has another hash.
    if (m_checked.check.SourceHashMatches())
    {
        if (sha256 != m_checked.check.target.strSha256)
            return failed("the result's SHA-256 is not the patch's target. Nothing was changed.");
        end.bTargetHashChecked = true;
    }
    // The file's name passes to the new file here, after the checks above; a return before this
    // leaves the old file under its name.
    if (!output.Close())
        return failed("the new file could not be renamed over it and put on the disk: " + ErrorText(errno) +
                      ".");
    edit.End();
    return end;
}

CApplyEnd CPatchApplier::WriteTo(const std::string& out)
{
    if (m_checked.eOutcome != EApplyOutcome::Applies)
        return m_checked;
    struct stat info = {};
    // What cannot be told from the file or the patch is not written over.
    if (FileCall::Stat(out.c_str(), &info) == 0)
    {
        // Stat follows links, so a symbolic link that leads to the file or to the patch is caught
        // as well.
        const CFileIdentity there = IdentityOfStat(info);
        if (there.IsSameFile(*m_fileIdentity) || there.IsSameFile(*m_patchIdentity))
            return Failure(out + ": it is " +
                           (there.IsSameFile(*m_fileIdentity) ? "the file to patch" : "the patch"));
        // The result is read back before it takes the name: a device or a pipe cannot be.
        if (!S_ISREG(info.st_mode))
            return Failure(out + ": it is not a regular file");
    }
    else if (errno != ENOENT)
        return Failure(out + ": " + ErrorText(errno));
    // Replaces what Stat left in info: the mode comes from the file to patch, even when out exists
    // with another. The mask drops the file type, so 0100644 becomes 0644.
    if (FileCall::Fstat(m_file.Descriptor(), &info) != 0)
        return Failure(m_strFilePath + ": " + ErrorText(errno));
    CReportFile output;
    if (!output.Create(out, info.st_mode & 07777))
        return Failure(out + ": " + ErrorText(errno));
    std::string sha256;
    if (const std::optional<std::string> why = WriteResult(output.Descriptor(), sha256))
        return Failure(out + ": " + *why);
    // Asked after the result is written, so that a change made while the files were being read
    // counts too.
    if (!Unchanged())
        return Failure("the patch or the file changed after it was checked: " + out + " was not written");
    CApplyEnd end = m_checked;
    if (m_checked.check.SourceHashMatches())
    {
        // Returning here skips Close, so the result does not take the name out.
        if (sha256 != m_checked.check.target.strSha256)
            return Failure("the result's SHA-256 is not the patch's target: " + out + " was not written");
        end.bTargetHashChecked = true;
    }
    if (!output.Close())
        return Failure(out + ": " + ErrorText(errno));
    return end;
}
