#include "platform/CWriteFile.h"

#include "platform/FileCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
// Moves count bytes with move(done), which moves what is left from done on and says how many it moved,
// until all of them moved; EINTR is retried. False with errno set when a move failed, or moved nothing
// (errno atEnd then).
template <typename FMove> bool MoveAll(std::size_t count, int atEnd, FMove move)
{
    for (std::size_t done = 0; done < count;)
    {
        const ssize_t moved = move(done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved == 0)
            errno = atEnd;
        if (moved <= 0)
            return false;
        done += static_cast<std::size_t>(moved);
    }
    return true;
}
} // namespace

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
    int error = 0;
    if (FileCall::Fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if (const int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0)
    {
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
    return m_fd >= 0 && MoveAll(count, ENOSPC,
                                [&](std::size_t done) {
                                    return FileCall::Pwrite(m_fd, bytes + done, count - done,
                                                            static_cast<off_t>(offset + done));
                                });
}

bool CWriteFile::Read(std::uint64_t offset, void* buffer, std::size_t count) const
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    // A file that ends before the bytes that were written is an I/O error.
    return m_fd >= 0 && MoveAll(count, EIO,
                                [&](std::size_t done) {
                                    return FileCall::Pread(m_fd, bytes + done, count - done,
                                                           static_cast<off_t>(offset + done));
                                });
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
