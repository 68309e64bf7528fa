/*
 * Makes a locked temporary file under an unused name and gives the path and sync helpers needed to
 * rename it over a target. The caller creates the file, writes and renames it, then calls
 * SyncFolderOf. Cleanup calls can overwrite errno, so the error of the step that failed is saved
 * before them and put back after.
 */
#include "platform/TemporaryBeside.h"

#include "platform/FileCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>

namespace
{
std::string RandomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator(std::random_device{}());
    // Both bounds are inclusive and sizeof counts the closing NUL: 63 - 2 = 61 is the index of the
    // last of 62 characters.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, ' ');
    for (char& letter : suffix)
        letter = kLetters[pick(generator)];
    return suffix;
}
} // namespace

int CreateTemporaryBeside(const std::string& prefix, mode_t mode, std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        path = prefix + RandomSuffix();
        const int fd = FileCall::Open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Only a taken name is worth another try with a new suffix; other errors go to the caller.
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        if (FileCall::Flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        const int error = errno;
        FileCall::Unlink(path.c_str());
        FileCall::Close(fd);
        errno = error;
        return -1;
    }
    errno = EEXIST;
    return -1;
}

bool RenameUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

std::string FolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

bool SyncFolderOf(const std::string& path)
{
    const int fd = FileCall::Open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = FileCall::Fsync(fd) == 0;
    const int error = errno;
    FileCall::Close(fd);
    errno = error;
    return ok;
}
