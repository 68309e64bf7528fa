#include "platform/FileAttributes.h"

#include <filesystem>
#include <sys/stat.h>

std::optional<CFileAttributes> ReadAttributes(const std::string& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    CFileAttributes attributes;
    attributes.nMode = info.st_mode & 07777;
    attributes.bReadOnly = (info.st_mode & S_IWUSR) == 0;
    const std::string name = std::filesystem::path(path).filename().string();
    attributes.bHidden = !name.empty() && name[0] == '.';
    return attributes;
}

bool ClearReadOnly(const std::string& path, const CFileAttributes& found)
{
    return ::chmod(path.c_str(), static_cast<mode_t>(found.nMode | S_IWUSR)) == 0;
}

bool RestoreAttributes(const std::string& path, const CFileAttributes& found)
{
    return ::chmod(path.c_str(), static_cast<mode_t>(found.nMode)) == 0;
}
