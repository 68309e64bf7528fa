#include "edit/BackupFile.h"

#include "compare/CLongOperation.h"
#include "platform/CopyFile.h"
#include "platform/FileAttributes.h"

#include <filesystem>
#include <unistd.h>

std::string BackupPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // A name that only starts with a dot (".hidden") has no extension.
    if (dot == std::string::npos || dot <= nameStart)
        return path + ".kivbak";
    return path.substr(0, dot) + ".kivbak";
}

bool BackupFile(CHost& host, CBusyState& busy, const std::string& source, const std::string& backup)
{
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(backup, error)))
    {
        if (host.MessageBox(MakeMessage(EMessage::ConfirmReplacement, backup)) != EAnswer::Yes)
            return true;
        if (const std::optional<CFileAttributes> found = ReadAttributes(backup); found && found->bReadOnly)
            ClearReadOnly(backup, *found);
        // Not checked: a file that is still there makes the copy fail on its own.
        ::unlink(backup.c_str());
    }
    CWaitCursor wait(host);
    CLongOperation operation(host, busy, "Creating backup file... Press Esc key to interrupt a process");
    return CopyFileWithProgress(source, backup,
                                [&operation](std::uint64_t done, std::uint64_t total)
                                {
                                    operation.SetProgress(done, total);
                                    return !operation.AskToStop(EMessage::InterruptBackup);
                                });
}
