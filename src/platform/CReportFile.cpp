/*
 * Buffers report text and writes it out once a piece ends with the buffer full, or on Flush and
 * Close. The recorded piece ends let CutBackAfter work out, after a failed write, how much of the
 * buffer reached the file as whole pieces. m_nFileBytes carries that total across buffers and is
 * the length a regular file is cut to.
 */
#include "platform/CReportFile.h"

#include "platform/FileCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr std::size_t kBufferSize = 64 * 1024;
}

CReportFile::CReportFile()
{
    // The buffer is checked only after a piece was appended, so the spare 4096 bytes let it pass
    // the limit without reallocating.
    m_strBuffer.reserve(kBufferSize + 4096);
    m_arrPieceEnds.reserve(4096);
}

CReportFile::~CReportFile()
{
    // Text still buffered is dropped here, not written; only Close flushes it.
    if (m_bOwned && m_fd >= 0)
    {
        (void)CutToWritten();
        FileCall::Close(m_fd);
    }
}

bool CReportFile::Create(const std::string& path)
{
    m_fd = FileCall::Open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (m_fd < 0)
    {
        m_bFailed = true;
        return false;
    }
    // Without knowing what it is, the file could not be cut to the new length: an older, longer report
    // would keep its tail.
    struct stat info = {};
    if (FileCall::Fstat(m_fd, &info) != 0)
    {
        const int error = errno;
        FileCall::Close(m_fd);
        m_fd = -1;
        m_bFailed = true;
        errno = error;
        return false;
    }
    m_bOwned = true;
    m_bRegular = S_ISREG(info.st_mode);
    // A failure here is tolerated, because WriteBuffer polls when a write would block.
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

void CReportFile::Attach(int fd)
{
    m_fd = fd;
    m_bOwned = false;
}

bool CReportFile::EndPiece()
{
    if (m_bFailed)
        return false;
    m_arrPieceEnds.push_back(m_strBuffer.size());
    return m_strBuffer.size() < kBufferSize || WriteBuffer();
}

bool CReportFile::Flush()
{
    if (m_bFailed)
        return false;
    // Text appended without EndPiece becomes a last piece of its own; the comparison avoids
    // recording the same end twice.
    if (m_arrPieceEnds.empty() || m_arrPieceEnds.back() != m_strBuffer.size())
        m_arrPieceEnds.push_back(m_strBuffer.size());
    return WriteBuffer();
}

bool CReportFile::Close()
{
    bool ok = Flush();
    if (m_bOwned && m_fd >= 0)
    {
        // The calls stand before "&& ok" so that cutting and closing happen even after a failed
        // flush.
        ok = CutToWritten() && ok;
        ok = FileCall::Close(m_fd) == 0 && ok;
        m_fd = -1;
    }
    return ok;
}

bool CReportFile::WriteBuffer()
{
    std::size_t written = 0;
    while (written < m_strBuffer.size())
    {
        const ssize_t count =
            FileCall::Write(m_fd, m_strBuffer.data() + written, m_strBuffer.size() - written);
        if (count > 0)
        {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            pollfd wait = {m_fd, POLLOUT, 0};
            if (::poll(&wait, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        CutBackAfter(written);
        return false;
    }
    m_nFileBytes += written;
    m_strBuffer.clear();
    m_arrPieceEnds.clear();
    return true;
}

bool CReportFile::CutToWritten()
{
    return !m_bRegular || FileCall::Ftruncate(m_fd, static_cast<off_t>(m_nFileBytes)) == 0;
}

void CReportFile::CutBackAfter(std::size_t written)
{
    m_bFailed = true;
    std::size_t whole = 0;
    // With ends at 10, 25 and 40 and 30 bytes written, 25 are kept.
    for (std::size_t end : m_arrPieceEnds)
    {
        if (end > written)
            break;
        whole = end;
    }
    // A device or pipe cannot be cut back; what it took is gone either way.
    m_nFileBytes += whole;
    (void)CutToWritten();
    m_strBuffer.clear();
    m_arrPieceEnds.clear();
}
