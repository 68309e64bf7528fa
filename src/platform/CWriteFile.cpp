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
// until all of them moved; EINTR is retried. Fails at step when a move failed, or moved nothing (the
// error atEnd then).
template <typename FMove> CFileResult MoveAll(EFileStep step, std::size_t count, int atEnd, FMove move)
{
    for (std::size_t done = 0; done < count;)
    {
        const ssize_t moved = move(done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved == 0)
            return CFileResult::Failed(step, atEnd);
        if (moved < 0)
            return CFileResult::Failed(step, errno);
        done += static_cast<std::size_t>(moved);
    }
    return {};
}

CFileResult NotOpen(EFileStep step)
{
    return CFileResult::Failed(step, EBADF);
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

CFileResult CWriteFile::Open(const std::string& path)
{
    Close();
    // Neither O_CREAT nor O_TRUNC: only an existing file is written, and only where asked. Readable too,
    // so that what was written is read back through the same open file.
    const int fd = FileCall::Open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return CFileResult::Failed(EFileStep::Open, errno);
    struct stat info = {};
    CFileResult result;
    if (FileCall::Fstat(fd, &info) != 0)
        result = CFileResult::Failed(EFileStep::Look, errno);
    else if (!S_ISREG(info.st_mode))
        result = CFileResult::Failed(EFileStep::Look, EINVAL);
    else if (const int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        result = CFileResult::Failed(EFileStep::Look, errno);
    if (!result)
    {
        FileCall::Close(fd);
        return result;
    }
    m_fd = fd;
    return {};
}

CFileResult CWriteFile::Write(std::uint64_t offset, const void* data, std::size_t count)
{
    if (m_fd < 0)
        return NotOpen(EFileStep::Write);
    const auto* bytes = static_cast<const unsigned char*>(data);
    return MoveAll(
        EFileStep::Write, count, ENOSPC,
        [&](std::size_t done)
        { return FileCall::Pwrite(m_fd, bytes + done, count - done, static_cast<off_t>(offset + done)); });
}

CFileResult CWriteFile::Read(std::uint64_t offset, void* buffer, std::size_t count) const
{
    if (m_fd < 0)
        return NotOpen(EFileStep::Read);
    auto* bytes = static_cast<unsigned char*>(buffer);
    // A file that ends before the bytes that were written is an I/O error.
    return MoveAll(
        EFileStep::Read, count, EIO,
        [&](std::size_t done)
        { return FileCall::Pread(m_fd, bytes + done, count - done, static_cast<off_t>(offset + done)); });
}

CFileResult CWriteFile::Sync()
{
    if (m_fd < 0)
        return NotOpen(EFileStep::Sync);
    return FileCall::Fsync(m_fd) == 0 ? CFileResult{} : CFileResult::Failed(EFileStep::Sync, errno);
}

CFileResult CWriteFile::Close()
{
    if (m_fd < 0)
        return {};
    const int fd = std::exchange(m_fd, -1);
    return FileCall::Close(fd) == 0 ? CFileResult{} : CFileResult::Failed(EFileStep::Close, errno);
}
