/*
 * Reads a file's mode bits through an open descriptor and changes them from that saved reading, so
 * ReadAttributes must run before ClearReadOnly and its result be kept for RestoreAttributes.
 */
#include "platform/FileAttributes.h"

#include "platform/FileCalls.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

std::optional<CFileAttributes> ReadAttributes(int fd, const std::string& path)
{
    struct stat info = {};
    if (FileCall::Fstat(fd, &info) != 0)
        return std::nullopt;
    CFileAttributes attributes;
    // Drops the file type: 0100444 becomes 0444, which counts as read-only and which ClearReadOnly
    // turns into 0644.
    attributes.nMode = info.st_mode & 07777;
    attributes.bReadOnly = (info.st_mode & S_IWUSR) == 0;
    const std::string name = std::filesystem::path(path).filename().string();
    attributes.bHidden = !name.empty() && name[0] == '.';
    return attributes;
}

namespace
{
CFileResult ChangeMode(int fd, unsigned mode)
{
    if (FileCall::Fchmod(fd, static_cast<mode_t>(mode)) != 0)
        return CFileResult::Failed(EFileStep::Permissions, errno);
    return {};
}
} // namespace

CFileResult ClearReadOnly(int fd, const CFileAttributes& found)
{
    return ChangeMode(fd, found.nMode | S_IWUSR);
}

CFileResult RestoreAttributes(int fd, const CFileAttributes& found)
{
    return ChangeMode(fd, found.nMode);
}
