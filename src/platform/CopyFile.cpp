#include "platform/CopyFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr std::size_t kChunk = 8 * 1024 * 1024;

// One chunk by the kernel's copy; -1 with errno set when it cannot (another file system, say).
ssize_t CopyRange(int from, int to, std::size_t count)
{
    ssize_t copied;
    do
        copied = ::copy_file_range(from, nullptr, to, nullptr, count, 0);
    while (copied < 0 && errno == EINTR);
    return copied;
}

// One chunk through a buffer.
ssize_t CopyThrough(int from, int to, std::size_t count, std::vector<char>& buffer)
{
    buffer.resize(kChunk);
    ssize_t got;
    do
        got = ::read(from, buffer.data(), std::min(count, buffer.size()));
    while (got < 0 && errno == EINTR);
    for (ssize_t put = 0; got > 0 && put < got;)
    {
        const ssize_t n = ::write(to, buffer.data() + put, static_cast<std::size_t>(got - put));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        put += n;
    }
    return got;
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

bool CopyAll(int from, int to, std::uint64_t total, const FCopyProgress& progress)
{
    std::vector<char> buffer;
    bool bKernel = true;
    std::uint64_t done = 0;
    std::uint64_t previous = 0; // where the chunk before the last one started
    while (done < total)
    {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, total - done));
        ssize_t copied = bKernel ? CopyRange(from, to, count) : CopyThrough(from, to, count, buffer);
        if (copied < 0 && bKernel && done == 0)
        {
            bKernel = false;
            copied = CopyThrough(from, to, count, buffer);
        }
        // The source ended early: it changed while it was copied.
        if (copied <= 0)
            return false;
        FlushBehind(to, previous, done, done + static_cast<std::uint64_t>(copied));
        previous = done;
        done += static_cast<std::uint64_t>(copied);
        if (progress && !progress(done, total))
            return false;
    }
    return true;
}
} // namespace

bool CopyFileWithProgress(const std::string& source, const std::string& target, const FCopyProgress& progress)
{
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (from < 0)
        return false;
    struct stat info = {};
    if (::fstat(from, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(from);
        return false;
    }
    const int to = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    if (to < 0)
    {
        ::close(from);
        return false;
    }
    const std::uint64_t total = static_cast<std::uint64_t>(info.st_size);
    struct stat copied = {};
    bool ok = CopyAll(from, to, total, progress) && ::fchmod(to, info.st_mode & 07777) == 0 &&
              ::fsync(to) == 0 && ::fstat(to, &copied) == 0 &&
              static_cast<std::uint64_t>(copied.st_size) == total;
    ok = ::close(to) == 0 && ok;
    ::close(from);
    if (!ok)
        ::unlink(target.c_str());
    return ok;
}
