/*
 * Turns the result of a stat call into a CFileIdentity; the path and descriptor lookups differ
 * only in the call they make, and both hand what it filled in to IdentityOfStat.
 */
#include "platform/CFileIdentity.h"

#include "platform/FileCalls.h"

CFileIdentity IdentityOfStat(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev),         static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),        static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec), static_cast<std::int64_t>(info.st_ctim.tv_sec),
            static_cast<std::int64_t>(info.st_ctim.tv_nsec)};
}

std::optional<CFileIdentity> IdentityOfPath(const std::string& path)
{
    struct stat info = {};
    if (FileCall::Stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return IdentityOfStat(info);
}

std::optional<CFileIdentity> IdentityOfDescriptor(int fd)
{
    struct stat info = {};
    // A closed handle's -1 stops here without a system call, so errno keeps its earlier value.
    if (fd < 0 || FileCall::Fstat(fd, &info) != 0)
        return std::nullopt;
    return IdentityOfStat(info);
}
