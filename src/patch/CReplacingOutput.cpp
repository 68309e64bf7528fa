#include "patch/CReplacingOutput.h"

#include "platform/FileCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <random>

namespace
{
constexpr int kAttempts = 100;

std::string RandomSuffix()
{
    static const char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += kCharacters[device() % (sizeof kCharacters - 1)];
    return text;
}

// Puts the folder's entry of path on the device; false when that failed.
bool SyncFolderOf(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    const int fd = FileCall::Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bSynced = FileCall::Fsync(fd) == 0;
    const int error = errno;
    FileCall::Close(fd);
    errno = error;
    return bSynced;
}
} // namespace

CReplacingOutput::~CReplacingOutput()
{
    Discard();
}

bool CReplacingOutput::Create(const std::string& path, mode_t mode)
{
    Discard();
    m_strPath = path;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        m_strTemporary = path + ".kivtmp-" + RandomSuffix();
        m_fd = FileCall::Open(m_strTemporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        m_strTemporary.clear();
    return m_fd >= 0;
}

bool CReplacingOutput::Commit()
{
    if (FileCall::Fsync(m_fd) != 0)
    {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    const int closed = FileCall::Close(m_fd);
    m_fd = -1;
    if (closed != 0 || FileCall::Rename(m_strTemporary.c_str(), m_strPath.c_str()) != 0)
    {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    m_strTemporary.clear();
    return SyncFolderOf(m_strPath);
}

void CReplacingOutput::Discard()
{
    if (m_fd >= 0)
        FileCall::Close(m_fd);
    m_fd = -1;
    if (!m_strTemporary.empty())
    {
        const int error = errno;
        FileCall::Unlink(m_strTemporary.c_str());
        errno = error;
    }
    m_strTemporary.clear();
}
