#include "platform/CWriteFile.h"

#include "platform/FileCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

CWriteFile::~CWriteFile()
{
    Close();
}

CWriteFile::CWriteFile(CWriteFile&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

CWriteFile& CWriteFile::operator=(CWriteFile&& other) noexcept
{
    if (this != &other)
    {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool CWriteFile::Open(const std::string& path)
{
    Close();
    // Neither O_CREAT nor O_TRUNC: only an existing file is written, and only where asked. Readable too,
    // so that what was written is read back through the same open file.
    const int fd = FileCall::Open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info = {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (FileCall::Fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    {
        const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
        FileCall::Close(fd);
        errno = error;
        return false;
    }
    m_fd = fd;
    return true;
}

bool CWriteFile::Write(std::uint64_t offset, const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (m_fd >= 0 && done < count)
    {
        const ssize_t put =
            FileCall::Pwrite(m_fd, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put == 0)
            errno = ENOSPC;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return done == count && m_fd >= 0;
}

bool CWriteFile::Read(std::uint64_t offset, void* buffer, std::size_t count) const
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (m_fd >= 0 && done < count)
    {
        const ssize_t got =
            FileCall::Pread(m_fd, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            errno = EIO; // the file ended before the bytes that were written
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return done == count && m_fd >= 0;
}

bool CWriteFile::Sync()
{
    return m_fd >= 0 && FileCall::Fsync(m_fd) == 0;
}

bool CWriteFile::Close()
{
    if (m_fd < 0)
        return true;
    const int fd = std::exchange(m_fd, -1);
    return FileCall::Close(fd) == 0;
}
