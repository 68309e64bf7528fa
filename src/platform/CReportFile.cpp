#include "platform/CReportFile.h"

#include "platform/FileCalls.h"
#include "platform/TemporaryBeside.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
constexpr std::size_t kBufferSize = 64 * 1024;
// How much of a temporary file is written before its write-back to the device is started.
constexpr std::uint64_t kWriteBackChunk = 8 * 1024 * 1024;

// The temporary file that a signal handler removes. The path is written only while the flag is clear.
char g_szUnfinished[PATH_MAX + 64];
std::atomic<bool> g_bUnfinished = false;
static_assert(std::atomic<bool>::is_always_lock_free);

void RegisterUnfinished(const std::string& path)
{
    if (path.size() >= sizeof g_szUnfinished)
        return;
    std::memcpy(g_szUnfinished, path.c_str(), path.size() + 1);
    g_bUnfinished.store(true);
}

void ForgetUnfinished()
{
    g_bUnfinished.store(false);
}

// What a link leads to, so that the report replaces that file and the link stays.
std::string Resolved(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

// The temporary name's prefix: hidden beside the target, and recognisably the target's.
std::string TemporaryPrefix(const std::string& target)
{
    return FolderOf(target) + "/." + std::filesystem::path(target).filename().string() + ".kivtmp-";
}
} // namespace

void RemoveUnfinishedReport()
{
    if (g_bUnfinished.load())
        ::unlink(g_szUnfinished);
}

CReportFile::CReportFile()
{
    m_strBuffer.reserve(kBufferSize + 4096);
}

CReportFile::~CReportFile()
{
    if (!m_strTemporary.empty())
        Abandon();
    else if (m_bOwned && m_fd >= 0)
        FileCall::Close(m_fd);
}

bool CReportFile::Fail()
{
    m_bFailed = true;
    return false;
}

bool CReportFile::Create(const std::string& path, std::optional<mode_t> mode)
{
    struct stat info = {};
    const bool bExists = FileCall::Stat(path.c_str(), &info) == 0;
    if (!bExists && errno != ENOENT)
        return Fail();
    if (bExists && S_ISDIR(info.st_mode))
    {
        errno = EISDIR;
        return Fail();
    }
    if (bExists && !S_ISREG(info.st_mode))
        return OpenDirectly(path);
    m_bReplacing = bExists;
    m_strTarget = bExists ? Resolved(path) : path;
    m_fd = CreateTemporaryBeside(TemporaryPrefix(m_strTarget), mode.value_or(0666), m_strTemporary);
    if (m_fd < 0)
    {
        m_strTemporary.clear();
        return Fail();
    }
    m_bOwned = true;
    RegisterUnfinished(m_strTemporary);
    if (!mode && bExists && FileCall::Fchmod(m_fd, info.st_mode & 0777) != 0)
    {
        const int error = errno;
        Abandon();
        errno = error;
        return Fail();
    }
    return true;
}

bool CReportFile::OpenDirectly(const std::string& path)
{
    m_fd = FileCall::Open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        return Fail();
    m_bOwned = true;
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
    return m_strBuffer.size() < kBufferSize || WriteBuffer();
}

bool CReportFile::Flush()
{
    return !m_bFailed && WriteBuffer();
}

bool CReportFile::Close()
{
    bool ok = Flush();
    if (!m_strTemporary.empty())
    {
        ok = ok && Commit();
        if (!ok)
        {
            const int error = errno;
            Abandon();
            errno = error;
        }
        return ok;
    }
    if (m_bOwned && m_fd >= 0)
    {
        ok = FileCall::Close(m_fd) == 0 && ok;
        m_fd = -1;
    }
    return ok;
}

bool CReportFile::Commit()
{
    if (FileCall::Fsync(m_fd) != 0 || FileCall::Close(std::exchange(m_fd, -1)) != 0)
        return false;
    const char* temporary = m_strTemporary.c_str();
    const char* target = m_strTarget.c_str();
    // The exchange keeps the old report under the temporary name until the folder holds the new one. A
    // file system that cannot exchange, or an old report that went meanwhile, takes a plain rename.
    bool bExchanged = m_bReplacing && FileCall::RenameWith(temporary, target, RENAME_EXCHANGE) == 0;
    if (!bExchanged && m_bReplacing && errno != ENOENT && !RenameUnsupported(errno))
        return false;
    if (!bExchanged && FileCall::Rename(temporary, target) != 0)
        return false;
    if (SyncFolderOf(m_strTarget))
    {
        ForgetUnfinished();
        // The old report; should it stay, it stays hidden and whole, and the new one is in place.
        if (bExchanged)
            FileCall::Unlink(temporary);
        m_strTemporary.clear();
        return true;
    }
    // Back as it was: the old report in its place, or no report; Abandon removes the new one. Should
    // the exchange back fail, the new report stays complete in its place and the old one goes.
    const int error = errno;
    if (bExchanged)
        FileCall::RenameWith(temporary, target, RENAME_EXCHANGE);
    else if (!m_bReplacing)
        FileCall::Rename(target, temporary);
    errno = error;
    return false;
}

void CReportFile::Abandon()
{
    if (m_fd >= 0)
        FileCall::Close(std::exchange(m_fd, -1));
    FileCall::Unlink(m_strTemporary.c_str());
    ForgetUnfinished();
    m_strTemporary.clear();
    m_bFailed = true;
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
        if (count == 0)
            errno = ENOSPC;
        m_strBuffer.clear();
        return Fail();
    }
    m_strBuffer.clear();
    m_nWritten += written;
    StartWriteBack();
    return true;
}

void CReportFile::StartWriteBack()
{
    if (m_strTemporary.empty() || m_nWritten - m_nWrittenBack < kWriteBackChunk)
        return;
    ::sync_file_range(m_fd, static_cast<off_t>(m_nWrittenBack),
                      static_cast<off_t>(m_nWritten - m_nWrittenBack), SYNC_FILE_RANGE_WRITE);
    m_nWrittenBack = m_nWritten;
}
