#include "platform/CopyFile.h"

#include "platform/CAlignedBuffer.h"
#include "platform/CReadFile.h"
#include "platform/FileCalls.h"
#include "platform/TemporaryBeside.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr std::size_t kChunk = 8 * 1024 * 1024;

// Why a step failed, with errno as the step left it.
CCopyResult Failure(const std::string& what)
{
    return {false, ECopyEnd::Failed, what + ": " + ErrorText(errno), errno};
}

// One chunk through a buffer, at the same offset in both files.
ssize_t CopyThrough(int from, int to, off_t at, std::size_t count, CAlignedBuffer& buffer)
{
    buffer.Resize(kChunk);
    ssize_t got;
    do
        got = FileCall::Pread(from, buffer.Data(), std::min(count, buffer.Size()), at);
    while (got < 0 && errno == EINTR);
    for (ssize_t put = 0; got > 0 && put < got;)
    {
        const ssize_t n =
            FileCall::Pwrite(to, buffer.Data() + put, static_cast<std::size_t>(got - put), at + put);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return -1;
        put += n;
    }
    return got;
}

// The kernel's copy cannot serve these files (another file system, or a kind it does not copy): the
// copy goes through a buffer instead.
bool KernelCannotCopy(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF;
}

// The copy goes to the device while it is made: the write-back of the chunk just copied starts at once
// and the chunk before it is waited for. The closing fsync then finds little left, the progress follows
// the device instead of stopping at the end for the whole flush, and the copy never fills the memory
// with dirty pages. Errors show in the closing fsync.
void FlushBehind(int to, std::uint64_t previous, std::uint64_t start, std::uint64_t end)
{
    ::sync_file_range(to, static_cast<off_t>(start), static_cast<off_t>(end - start), SYNC_FILE_RANGE_WRITE);
    if (start > previous)
        ::sync_file_range(to, static_cast<off_t>(previous), static_cast<off_t>(start - previous),
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

// Copies the bytes of the stretch [start, end) at the same offsets.
class CDataCopy
{
public:
    CDataCopy(int from, int to, std::uint64_t total, const FCopyProgress& progress)
        : m_from(from), m_to(to), m_nTotal(total), m_progress(progress)
    {
    }

    // Copies every stretch of data, skipping the holes; false with m_result set when it stops.
    bool CopyAll()
    {
        std::uint64_t at = 0;
        while (at < m_nTotal)
        {
            off_t data = FileCall::Lseek(m_from, static_cast<off_t>(at), SEEK_DATA);
            if (data < 0 && errno == ENXIO)
                break; // only a hole up to the end
            off_t hole = data < 0 ? -1 : FileCall::Lseek(m_from, data, SEEK_HOLE);
            if (data < 0 || hole < 0)
            {
                // Without hole lookup the rest is copied as data.
                if (errno != EINVAL && errno != EOPNOTSUPP)
                    return Stop(Failure("Cannot look for the data of the file"));
                data = static_cast<off_t>(at);
                hole = static_cast<off_t>(m_nTotal);
            }
            const std::uint64_t end = std::min<std::uint64_t>(static_cast<std::uint64_t>(hole), m_nTotal);
            if (!CopyStretch(static_cast<std::uint64_t>(data), end))
                return false;
            at = end;
        }
        return Report(m_nTotal);
    }

    CCopyResult m_result;

private:
    bool CopyStretch(std::uint64_t start, std::uint64_t end)
    {
        for (std::uint64_t at = start; at < end;)
        {
            const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end - at));
            const ssize_t copied = CopyChunk(static_cast<off_t>(at), count);
            if (copied < 0)
                return Stop(Failure("Cannot write the copy"));
            // The source ended early: it changed while it was copied.
            if (copied == 0)
                return Stop({false, ECopyEnd::SourceChanged, "The file became shorter while it was copied"});
            FlushBehind(m_to, m_nPrevious, at, at + static_cast<std::uint64_t>(copied));
            m_nPrevious = at;
            at += static_cast<std::uint64_t>(copied);
            if (!Report(at))
                return false;
        }
        return true;
    }

    ssize_t CopyChunk(off_t at, std::size_t count)
    {
        if (m_bKernel)
        {
            off_t in = at;
            off_t out = at;
            ssize_t copied;
            do
                copied = FileCall::CopyRange(m_from, &in, m_to, &out, count);
            while (copied < 0 && errno == EINTR);
            if (copied >= 0 || !KernelCannotCopy(errno))
                return copied;
            m_bKernel = false;
        }
        return CopyThrough(m_from, m_to, at, count, m_buffer);
    }

    bool Report(std::uint64_t done)
    {
        if (!m_progress || m_progress(done, m_nTotal))
            return true;
        return Stop({false, ECopyEnd::Cancelled, "The copy was interrupted"});
    }

    bool Stop(CCopyResult result)
    {
        m_result = std::move(result);
        return false;
    }

    const int m_from;
    const int m_to;
    const std::uint64_t m_nTotal;
    const FCopyProgress& m_progress;
    bool m_bKernel = true;
    std::uint64_t m_nPrevious = 0; // where the chunk before the last one started
    CAlignedBuffer m_buffer;
};

// The copy at fd, complete and of the source in the state expected, put on the device.
CCopyResult Finish(const CReadFile& source, const CFileIdentity& expected, int fd, unsigned mode)
{
    if (FileCall::Ftruncate(fd, static_cast<off_t>(expected.nSize)) != 0)
        return Failure("Cannot set the size of the copy");
    if (FileCall::Fchmod(fd, static_cast<mode_t>(mode)) != 0)
        return Failure("Cannot set the permissions of the copy");
    if (FileCall::Fsync(fd) != 0)
        return Failure("Cannot put the copy on the disk");
    const std::optional<CFileIdentity> copied = IdentityOfDescriptor(fd);
    const std::optional<CFileIdentity> now = source.Identity();
    if (!copied || !now)
        return Failure("Cannot look at the copy");
    if (copied->nSize != expected.nSize || *now != expected)
        return {false, ECopyEnd::SourceChanged, "The file changed while it was copied"};
    return {true, ECopyEnd::Copied, {}};
}

CCopyResult TargetChanged(const std::string& target)
{
    return {false, ECopyEnd::TargetChanged,
            target + " changed while the copy was made; it was left as it is"};
}

// The system or the file system knows no such rename: the plain calls serve, with the check just before.
// Puts the copy at temporary under target, where nothing may be.
CCopyResult PlaceWhereNothingIs(const std::string& temporary, const std::string& target)
{
    int done = FileCall::RenameWith(temporary.c_str(), target.c_str(), RENAME_NOREPLACE);
    if (done != 0 && RenameUnsupported(errno))
    {
        // A link fails as well when the name is taken; the temporary name is removed by the caller.
        done = FileCall::Link(temporary.c_str(), target.c_str());
        if (done == 0)
            FileCall::Unlink(temporary.c_str());
    }
    if (done == 0)
        return {true, ECopyEnd::Copied, {}};
    if (errno == EEXIST)
        return TargetChanged(target);
    return Failure("Cannot rename the copy to " + target);
}

bool IsAgreed(const std::string& path, const CFileIdentity& agreed)
{
    struct stat info = {};
    return FileCall::Lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           IdentityOfStat(info).IsSameContent(agreed);
}

// Puts the copy at temporary under target in place of the agreed file: the two are exchanged, and what
// came out is checked; another file is put back. The agreed file, now under the temporary name, is
// removed.
CCopyResult PlaceOverAgreed(const std::string& temporary, const std::string& target,
                            const CFileIdentity& agreed)
{
    if (FileCall::RenameWith(temporary.c_str(), target.c_str(), RENAME_EXCHANGE) != 0)
    {
        if (errno == ENOENT)
            return TargetChanged(target);
        if (!RenameUnsupported(errno))
            return Failure("Cannot rename the copy to " + target);
        if (!IsAgreed(target, agreed))
            return TargetChanged(target);
        if (FileCall::Rename(temporary.c_str(), target.c_str()) != 0)
            return Failure("Cannot rename the copy to " + target);
        return {true, ECopyEnd::Copied, {}};
    }
    if (IsAgreed(temporary, agreed))
    {
        FileCall::Unlink(temporary.c_str());
        return {true, ECopyEnd::Copied, {}};
    }
    if (FileCall::RenameWith(temporary.c_str(), target.c_str(), RENAME_EXCHANGE) != 0)
        return {false, ECopyEnd::Failed,
                "The file found at " + target + " instead of the one agreed to could not be put back from " +
                    temporary + ": " + ErrorText(errno)};
    return TargetChanged(target);
}

// path still names the file open at fd (an exchange that could not be undone leaves another file there).
bool Names(const std::string& path, int fd)
{
    struct stat info = {};
    const std::optional<CFileIdentity> open = IdentityOfDescriptor(fd);
    return open && FileCall::Lstat(path.c_str(), &info) == 0 && IdentityOfStat(info).IsSameFile(*open);
}

// Puts the complete copy under target as terms allow; the temporary name is gone when it succeeded.
CCopyResult Place(const std::string& temporary, const std::string& target, const CCopyTerms& terms)
{
    switch (terms.eTarget)
    {
    case ETargetRule::Nothing:
        return PlaceWhereNothingIs(temporary, target);
    case ETargetRule::Agreed:
        return PlaceOverAgreed(temporary, target, terms.agreed);
    case ETargetRule::Any:
        break;
    }
    if (FileCall::Rename(temporary.c_str(), target.c_str()) != 0)
        return Failure("Cannot rename the copy to " + target);
    return {true, ECopyEnd::Copied, {}};
}
} // namespace

std::string ErrorText(int error)
{
    return std::strerror(error);
}

CCopyResult CopyFileReplacing(const CReadFile& source, const std::string& target,
                              const FCopyProgress& progress, const CCopyTerms& terms)
{
    struct stat info = {};
    const std::optional<CFileIdentity> before = source.Identity();
    if (!before || FileCall::Fstat(source.Descriptor(), &info) != 0)
        return Failure("Cannot look at the file");
    const CFileIdentity expected = terms.source.value_or(*before);
    if (*before != expected)
        return {false, ECopyEnd::SourceChanged, "The file changed before it was copied"};
    std::string temporary;
    const int to = CreateTemporaryBeside(target + kIncompleteCopySuffix, 0600, temporary);
    if (to < 0)
        return Failure("Cannot create a file beside " + target);
    CDataCopy copy(source.Descriptor(), to, expected.nSize, progress);
    CCopyResult result = copy.CopyAll() ? Finish(source, expected, to, info.st_mode & 07777) : copy.m_result;
    if (result.bOk)
        result = Place(temporary, target, terms);
    if (result.bOk && !SyncFolderOf(target))
    {
        // The copy is complete under its name, but the rename may not survive a crash.
        result = Failure("Cannot put the folder of " + target + " on the disk");
        result.eEnd = ECopyEnd::NotSynced;
    }
    if (result.eEnd != ECopyEnd::Copied && result.eEnd != ECopyEnd::NotSynced && Names(temporary, to))
        FileCall::Unlink(temporary.c_str());
    // Closing releases the lock; what close could report was already asked of fsync.
    FileCall::Close(to);
    return result;
}

void RemoveIncompleteCopies(const std::string& target, const std::vector<CFileIdentity>& keep)
{
    const std::string prefix = std::filesystem::path(target).filename().string() + kIncompleteCopySuffix;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(target), error))
    {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = entry.path().string();
        const int fd = FileCall::Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info = {};
        const bool bLeftover =
            FileCall::Fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && !IdentityOfStat(info).IsAmong(keep);
        // A copy still running holds its lock; one that was killed holds none.
        if (bLeftover && FileCall::Flock(fd, LOCK_EX | LOCK_NB) == 0)
            FileCall::Unlink(path.c_str());
        FileCall::Close(fd);
    }
}
