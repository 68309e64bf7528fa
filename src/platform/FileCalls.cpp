#include "platform/FileCalls.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr std::size_t kCallKinds = static_cast<std::size_t>(EFileCall::Close) + 1;

std::array<std::atomic<unsigned>, kCallKinds> g_calls = {};
std::atomic<bool> g_bArmed = false;
std::mutex g_faultsLock;
std::vector<CFileFault> g_faults;

// Counts the call and returns the fault it meets, if one is armed for it.
std::optional<CFileFault> Meet(EFileCall call)
{
    const unsigned n = g_calls[static_cast<std::size_t>(call)].fetch_add(1, std::memory_order_relaxed) + 1;
    if (!g_bArmed.load(std::memory_order_acquire))
        return std::nullopt;
    const std::lock_guard lock(g_faultsLock);
    for (const CFileFault& fault : g_faults)
        if (fault.eCall == call && fault.nCall == n)
            return fault;
    return std::nullopt;
}

// Runs call unless the fault says otherwise; fnShort is the call with half the count.
template <typename FCall>
auto Apply(EFileCall kind, FCall call, std::size_t count = 0,
           const std::function<ssize_t(std::size_t)>& fnShort = {}) -> decltype(call())
{
    const std::optional<CFileFault> fault = Meet(kind);
    if (!fault)
        return call();
    switch (fault->eFault)
    {
    case EFault::Fail:
        errno = fault->nError;
        return -1;
    case EFault::Short:
        if (fnShort && count > 1)
            return static_cast<decltype(call())>(fnShort(count / 2));
        break;
    case EFault::Before:
        if (fault->fnBefore)
            fault->fnBefore();
        break;
    case EFault::Corrupt:
        break;
    }
    return call();
}

// A write that puts the inverse of every byte, as a device that corrupts silently would.
ssize_t CorruptWrite(int fd, const void* data, std::size_t count, const off_t* offset)
{
    std::vector<unsigned char> inverted(static_cast<const unsigned char*>(data),
                                        static_cast<const unsigned char*>(data) + count);
    for (unsigned char& byte : inverted)
        byte = static_cast<unsigned char>(~byte);
    return offset ? ::pwrite(fd, inverted.data(), count, *offset) : ::write(fd, inverted.data(), count);
}

ssize_t ApplyWrite(int fd, const void* data, std::size_t count, const off_t* offset)
{
    const auto write = [=](std::size_t n)
    { return offset ? ::pwrite(fd, data, n, *offset) : ::write(fd, data, n); };
    const std::optional<CFileFault> fault = Meet(EFileCall::Write);
    if (!fault)
        return write(count);
    switch (fault->eFault)
    {
    case EFault::Fail:
        errno = fault->nError;
        return -1;
    case EFault::Short:
        return write(count > 1 ? count / 2 : count);
    case EFault::Corrupt:
        return CorruptWrite(fd, data, count, offset);
    case EFault::Before:
        if (fault->fnBefore)
            fault->fnBefore();
        break;
    }
    return write(count);
}
} // namespace

namespace FileCall
{
int Open(const char* path, int flags, mode_t mode)
{
    return Apply(EFileCall::Open, [=] { return ::open(path, flags, mode); });
}

ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset)
{
    return Apply(
        EFileCall::Read, [=] { return ::pread(fd, buffer, count, offset); }, count,
        [=](std::size_t n) { return ::pread(fd, buffer, n, offset); });
}

ssize_t Read(int fd, void* buffer, std::size_t count)
{
    return Apply(
        EFileCall::Read, [=] { return ::read(fd, buffer, count); }, count,
        [=](std::size_t n) { return ::read(fd, buffer, n); });
}

ssize_t Pwrite(int fd, const void* data, std::size_t count, off_t offset)
{
    return ApplyWrite(fd, data, count, &offset);
}

ssize_t Write(int fd, const void* data, std::size_t count)
{
    return ApplyWrite(fd, data, count, nullptr);
}

int Fsync(int fd)
{
    return Apply(EFileCall::Sync, [=] { return ::fsync(fd); });
}

int Rename(const char* from, const char* to)
{
    return Apply(EFileCall::Rename, [=] { return ::rename(from, to); });
}

int Unlink(const char* path)
{
    return Apply(EFileCall::Unlink, [=] { return ::unlink(path); });
}

int Fchmod(int fd, mode_t mode)
{
    return Apply(EFileCall::Chmod, [=] { return ::fchmod(fd, mode); });
}

ssize_t CopyRange(int from, off_t* fromOffset, int to, off_t* toOffset, std::size_t count)
{
    return Apply(
        EFileCall::Copy, [=] { return ::copy_file_range(from, fromOffset, to, toOffset, count, 0); }, count,
        [=](std::size_t n) { return ::copy_file_range(from, fromOffset, to, toOffset, n, 0); });
}

int Fstat(int fd, struct stat* info)
{
    return Apply(EFileCall::Stat, [=] { return ::fstat(fd, info); });
}

int Stat(const char* path, struct stat* info)
{
    return Apply(EFileCall::Stat, [=] { return ::stat(path, info); });
}

int Lstat(const char* path, struct stat* info)
{
    return Apply(EFileCall::Stat, [=] { return ::lstat(path, info); });
}

int Flock(int fd, int operation)
{
    return Apply(EFileCall::Lock, [=] { return ::flock(fd, operation); });
}

off_t Lseek(int fd, off_t offset, int whence)
{
    return Apply(EFileCall::Seek, [=] { return ::lseek(fd, offset, whence); });
}

int Ftruncate(int fd, off_t length)
{
    return Apply(EFileCall::Truncate, [=] { return ::ftruncate(fd, length); });
}

// A close that fails still releases the descriptor, as close(2) does on Linux.
int Close(int fd)
{
    const std::optional<CFileFault> fault = Meet(EFileCall::Close);
    if (fault && fault->eFault == EFault::Before && fault->fnBefore)
        fault->fnBefore();
    const int result = ::close(fd);
    if (!fault || fault->eFault != EFault::Fail)
        return result;
    errno = fault->nError;
    return -1;
}
} // namespace FileCall

void ReportFileSizeLimitAsError()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void ArmFileFaults(std::vector<CFileFault> faults)
{
    const std::lock_guard lock(g_faultsLock);
    for (std::atomic<unsigned>& count : g_calls)
        count.store(0, std::memory_order_relaxed);
    g_bArmed.store(!faults.empty(), std::memory_order_release);
    g_faults = std::move(faults);
}

unsigned FileCallsMade(EFileCall call)
{
    return g_calls[static_cast<std::size_t>(call)].load(std::memory_order_relaxed);
}
