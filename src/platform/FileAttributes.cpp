/*
 * Reads a file's mode and name into CFileAttributes, whose saved mode both setters start from.
 */
#include "platform/FileAttributes.h"

#include "platform/FileCalls.h"

#include <filesystem>
#include <sys/stat.h>

std::optional<CFileAttributes> ReadAttributes(int fd, const std::string& path)
{
    struct stat info = {};
    if (FileCall::Fstat(fd, &info) != 0)
        return std::nullopt;
    CFileAttributes attributes;
    // Drops the file type bits: 0100444 gives 0444, which has no owner write bit and so counts as
    // read-only.
    attributes.nMode = info.st_mode & 07777;
    attributes.bReadOnly = (info.st_mode & S_IWUSR) == 0;
    const std::string name = std::filesystem::path(path).filename().string();
    // A path ending in a slash has an empty filename.
    attributes.bHidden = !name.empty() && name[0] == '.';
    return attributes;
}

bool ClearReadOnly(int fd, const CFileAttributes& found)
{
    return FileCall::Fchmod(fd, static_cast<mode_t>(found.nMode | S_IWUSR)) == 0;
}

bool RestoreAttributes(int fd, const CFileAttributes& found)
{
    return FileCall::Fchmod(fd, static_cast<mode_t>(found.nMode)) == 0;
}
