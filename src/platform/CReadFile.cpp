#include "platform/CReadFile.h"

#include "platform/FileCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
// Whether a read at offset 0 finds the end at once. It runs before O_NONBLOCK is cleared, so a file that
// would wait for data (/proc/kmsg) answers with an error instead of blocking.
bool ReadsAsEmpty(int fd)
{
    char byte = 0;
    ssize_t got = 0;
    do
        got = FileCall::Pread(fd, &byte, 1, 0);
    while (got < 0 && errno == EINTR);
    return got == 0;
}
} // namespace

CReadFile::~CReadFile()
{
    Close();
}

CReadFile::CReadFile(CReadFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_nSize(other.m_nSize), m_nModified(other.m_nModified)
{
}

CReadFile& CReadFile::operator=(CReadFile&& other) noexcept
{
    if (this != &other)
    {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_nSize = other.m_nSize;
        m_nModified = other.m_nModified;
    }
    return *this;
}

bool CReadFile::Open(const std::string& path)
{
    Close();
    // O_NONBLOCK keeps the open itself from waiting on a FIFO's writer; regular files ignore it.
    int fd = FileCall::Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A socket cannot be opened at all, a device node without its device neither: neither is a file.
    if (fd < 0 && errno == ENXIO)
        errno = ENODEV;
    if (fd < 0)
        return false;
    struct stat info = {};
    // A pseudo-file (most of /proc) reports the size 0 and yet has content: its size is not known, so
    // neither is what a comparison of it would cover.
    const bool bLooked = FileCall::Fstat(fd, &info) == 0;
    if (!bLooked || !S_ISREG(info.st_mode) || (info.st_size == 0 && !ReadsAsEmpty(fd)))
    {
        // What it is, rather than what closing it says; a pseudo-file is no regular file either.
        const int error = !bLooked ? errno : S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        FileCall::Close(fd);
        errno = error;
        return false;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    {
        FileCall::Close(fd);
        return false;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_fd = fd;
    m_nSize = static_cast<std::uint64_t>(info.st_size);
    m_nModified = info.st_mtime;
    return true;
}

void CReadFile::Close()
{
    if (m_fd >= 0)
        FileCall::Close(m_fd);
    m_fd = -1;
    m_nSize = 0;
    m_nModified = 0;
}

std::int64_t CReadFile::CurrentSize() const
{
    struct stat info = {};
    if (m_fd < 0 || FileCall::Fstat(m_fd, &info) != 0)
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}

std::int64_t CReadFile::Read(std::uint64_t offset, void* buffer, std::size_t count) const
{
    if (m_fd < 0)
        return -1;
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count)
    {
        ssize_t got = FileCall::Pread(m_fd, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

bool CReadFile::TryLock()
{
    int result = 0;
    do
        result = FileCall::Flock(m_fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

void CReadFile::Unlock()
{
    if (m_fd >= 0)
        FileCall::Flock(m_fd, LOCK_UN);
}
