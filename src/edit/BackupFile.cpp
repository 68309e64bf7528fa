/*
 * Copies a file to a path derived from its own, after looking at what is there already. What lstat
 * finds is refused, kept or agreed to be replaced, and the identity seen before the question goes
 * into the terms of the copy, so the copy can tell whether the path changed meanwhile. How the
 * copy ended is then translated into an EBackup with its reason.
 */
#include "edit/BackupFile.h"

#include "document/CLongOperation.h"
#include "platform/CReadFile.h"
#include "platform/CopyFile.h"
#include "platform/FileCalls.h"

#include <cerrno>
#include <sys/stat.h>

namespace
{
std::string KindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISDIR(mode))
        return "a folder";
    return "not a regular file";
}

// Why what is at backup may not be replaced, or nothing when it may (or nothing is there).
std::optional<std::string> RefusalOf(const std::string& backup, const struct stat& found,
                                     const std::vector<CFileIdentity>& compared)
{
    // found must come from lstat: stat would follow a link, and the link would pass here as the
    // regular file it leads to.
    if (!S_ISREG(found.st_mode))
        return backup + " is " + KindOf(found.st_mode) + "; it was left as it is";
    // With "dump.bin" compared to "dump.kivbak", the backup path of the first file is the second
    // file itself.
    if (IdentityOfStat(found).IsAmong(compared))
        return backup + " is one of the compared files";
    return std::nullopt;
}
} // namespace

std::string BackupPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // This dot may belong to a folder: in "/a.b/c" it is at 2 while the name starts at 5, so the
    // name has no extension.
    const std::size_t dot = path.rfind('.');
    // A name that only starts with a dot (".hidden") has no extension.
    if (dot == std::string::npos || dot <= nameStart)
        return path + ".kivbak";
    return path.substr(0, dot) + ".kivbak";
}

CBackupResult BackupFile(CHost& host, CBusyState& busy, const CReadFile& source,
                         const CFileIdentity& expected, const std::string& backup,
                         const std::vector<CFileIdentity>& compared)
{
    // The copy starts from the rule that nothing is at the backup path; a file found and agreed to
    // changes that below.
    CCopyTerms terms{expected, ETargetRule::Nothing, {}};
    struct stat found = {};
    if (FileCall::Lstat(backup.c_str(), &found) == 0)
    {
        if (const std::optional<std::string> refusal = RefusalOf(backup, found, compared))
            return {EBackup::Failed, *refusal};
        switch (host.MessageBox(MakeMessage(EMessage::ConfirmReplacement, backup)))
        {
        case EAnswer::Yes:
            break;
        case EAnswer::Cancel:
            return {EBackup::Refused, {}};
        default:
            return {EBackup::Kept, {}};
        }
        // The identity is that of the stat made before the question, not a new one, so a file
        // swapped in while the box was open does not match.
        terms.eTarget = ETargetRule::Agreed;
        terms.agreed = IdentityOfStat(found);
    }
    else if (errno != ENOENT)
        return {EBackup::Failed, "Cannot look at " + backup + ": " + ErrorText(errno)};
    CWaitCursor wait(host);
    CLongOperation operation(host, busy, "Creating backup file... Press Esc key to interrupt a process");
    RemoveIncompleteCopies(backup, compared);
    const CCopyResult copy = CopyFileReplacing(
        source, backup,
        [&operation](std::uint64_t done, std::uint64_t total)
        {
            // The callback answers whether to go on, the opposite of what AskToStop answers.
            operation.SetProgress(done, total);
            return !operation.AskToStop(EMessage::InterruptBackup);
        },
        terms);
    switch (copy.eEnd)
    {
    case ECopyEnd::Copied:
        return {EBackup::Made, {}};
    case ECopyEnd::SourceChanged:
        return {EBackup::SourceChanged, copy.strReason};
    case ECopyEnd::TargetChanged:
        return {EBackup::BackupChanged, copy.strReason};
    case ECopyEnd::NotSynced:
        return {EBackup::NotSynced, ErrorText(copy.nError)};
    // An interrupted copy is reported like a failed one, not as Refused, so the caller says that
    // no backup was made.
    case ECopyEnd::Cancelled:
    case ECopyEnd::Failed:
        break;
    }
    return {EBackup::Failed, copy.strReason};
}
