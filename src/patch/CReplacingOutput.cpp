/*
 * Writes a new file under a temporary name and moves it over the old one on Commit.
 */
#include "patch/CReplacingOutput.h"

#include "platform/FileCalls.h"
#include "platform/TemporaryBeside.h"

#include <cerrno>

CReplacingOutput::~CReplacingOutput()
{
    Discard();
}

bool CReplacingOutput::Create(const std::string& path, mode_t mode)
{
    Discard();
    m_strPath = path;
    m_fd = CreateTemporaryBeside(path + ".kivtmp-", mode, m_strTemporary);
    // With no name kept, Discard has nothing to unlink.
    if (m_fd < 0)
        m_strTemporary.clear();
    return m_fd >= 0;
}

bool CReplacingOutput::Commit()
{
    // The data must reach the device before the rename, or a crash could leave path naming an
    // incomplete file.
    if (FileCall::Fsync(m_fd) != 0)
    {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    const int closed = FileCall::Close(m_fd);
    // Cleared even when closing failed, so that Discard does not close the descriptor again.
    m_fd = -1;
    if (closed != 0 || FileCall::Rename(m_strTemporary.c_str(), m_strPath.c_str()) != 0)
    {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    // The temporary name is gone now, so a failed folder sync leaves the new file at path.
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
