/*
 * Passes file calls through to the system while counting them by kind, and lets armed faults
 * change their outcome. A wrapper hands its system call as a lambda to Apply, which asks Meet for
 * a matching fault and then runs, shortens, replaces or refuses the call; Close does this by hand.
 * Allocation faults have counters and settings of their own, checked by Allocating. The state is
 * process-wide: atomics for counts and flags, a mutex for the fault list. Arm first and then run
 * the code under test, since arming sets the counts back to 0.
 */
#include "platform/FileCalls.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <optional>
#include <sys/file.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace
{
// Close must stay the last enumerator: the array gets one counter for each kind up to it, and a
// kind placed after it would index past the end.
constexpr std::size_t kCallKinds = static_cast<std::size_t>(EFileCall::Close) + 1;

std::array<std::atomic<unsigned>, kCallKinds> g_calls = {};
std::atomic<bool> g_bArmed = false;
std::mutex g_faultsLock;
std::vector<CFileFault> g_faults;

std::atomic<bool> g_bAllocationArmed = false;
std::atomic<std::size_t> g_nAllocationMin = 0;
std::atomic<unsigned> g_nAllocationCall = 0;
std::atomic<bool> g_bAllocationAndAfter = false;
std::atomic<unsigned> g_nAllocations = 0;
std::atomic<unsigned> g_nAllocationsFailed = 0;

// Counts the call and returns the fault it meets, if one is armed for it.
std::optional<CFileFault> Meet(EFileCall call)
{
    // fetch_add gives the count before this call, so adding 1 makes the numbers start at 1, as in
    // CFileFault::nCall. It runs before the armed check, so FileCallsMade also works with an empty
    // fault list.
    const unsigned n = g_calls[static_cast<std::size_t>(call)].fetch_add(1, std::memory_order_relaxed) + 1;
    if (!g_bArmed.load(std::memory_order_acquire))
        return std::nullopt;
    const std::lock_guard lock(g_faultsLock);
    // The first match in the list wins. The fault is returned as a copy and the lock is released
    // on return, so fnBefore may itself make file calls without deadlocking.
    for (const CFileFault& fault : g_faults)
        if (fault.eCall == call && fault.nCall == n)
            return fault;
    return std::nullopt;
}

// Runs call(count) unless the fault says otherwise: a failure, half the count (at least one), the
// callback first, or corrupt() in its place when the call has a corrupt form (a write).
template <typename FCall>
auto Apply(EFileCall kind, std::size_t count, FCall call, const std::function<ssize_t()>& corrupt = {})
    -> decltype(call(count))
{
    const std::optional<CFileFault> fault = Meet(kind);
    if (!fault)
        return call(count);
    switch (fault->eFault)
    {
    case EFault::Fail:
        errno = fault->nError;
        return -1;
    case EFault::Short:
        // A count of 7 becomes 3 and a count of 1 stays 1, because a read that moves 0 bytes would
        // look like the end of the file.
        return call(count > 1 ? count / 2 : count);
    case EFault::Corrupt:
        // Without a corrupt form, as for a read or a rename, the fault is ignored and the call
        // runs normally.
        if (corrupt)
            return corrupt();
        break;
    case EFault::Before:
        if (fault->fnBefore)
            fault->fnBefore();
        break;
    }
    return call(count);
}

// A call without a count of bytes.
template <typename FCall> auto Apply(EFileCall kind, FCall call) -> decltype(call())
{
    // The count of 0 is a placeholder the lambda ignores, so Short has no effect here, while Fail
    // and Before work as for the counted calls.
    return Apply(kind, 0, [&](std::size_t) { return call(); });
}

// Writes the inverse of every byte with write, as a device that corrupts silently would.
template <typename FWrite> ssize_t Inverted(const void* data, std::size_t count, FWrite write)
{
    // The caller's buffer is const, so the bytes are flipped in a copy (0x0F becomes 0xF0). The
    // result is what write reports, so the caller sees an ordinary write.
    std::vector<unsigned char> inverted(static_cast<const unsigned char*>(data),
                                        static_cast<const unsigned char*>(data) + count);
    for (unsigned char& byte : inverted)
        byte = static_cast<unsigned char>(~byte);
    return write(inverted.data(), count);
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
    return Apply(EFileCall::Read, count, [=](std::size_t n) { return ::pread(fd, buffer, n, offset); });
}

ssize_t PreadNoWait(int fd, void* buffer, std::size_t count, off_t offset)
{
    return Apply(EFileCall::Read, count,
                 [=](std::size_t n)
                 {
                     iovec part{buffer, n};
                     return ::preadv2(fd, &part, 1, offset, RWF_NOWAIT);
                 });
}

ssize_t Read(int fd, void* buffer, std::size_t count)
{
    return Apply(EFileCall::Read, count, [=](std::size_t n) { return ::read(fd, buffer, n); });
}

ssize_t Pwrite(int fd, const void* data, std::size_t count, off_t offset)
{
    const auto write = [=](const void* bytes, std::size_t n) { return ::pwrite(fd, bytes, n, offset); };
    return Apply(
        EFileCall::Write, count, [=](std::size_t n) { return write(data, n); },
        [=] { return Inverted(data, count, write); });
}

ssize_t Write(int fd, const void* data, std::size_t count)
{
    const auto write = [=](const void* bytes, std::size_t n) { return ::write(fd, bytes, n); };
    return Apply(
        EFileCall::Write, count, [=](std::size_t n) { return write(data, n); },
        [=] { return Inverted(data, count, write); });
}

int Fsync(int fd)
{
    return Apply(EFileCall::Sync, [=] { return ::fsync(fd); });
}

int Rename(const char* from, const char* to)
{
    return Apply(EFileCall::Rename, [=] { return ::rename(from, to); });
}

int RenameWith(const char* from, const char* to, unsigned flags)
{
    return Apply(EFileCall::Rename, [=] { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags); });
}

int Link(const char* from, const char* to)
{
    return Apply(EFileCall::Rename, [=] { return ::link(from, to); });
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
    return Apply(EFileCall::Copy, count,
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

void Allocating(std::size_t nBytes)
{
    if (!g_bAllocationArmed.load(std::memory_order_acquire) ||
        nBytes < g_nAllocationMin.load(std::memory_order_relaxed))
        return;
    // Only allocations that reach the minimum get a number. With nCall 3 the first two pass and
    // the third throws; with bAndAfter the fourth and later throw too, otherwise they pass.
    const unsigned n = g_nAllocations.fetch_add(1, std::memory_order_relaxed) + 1;
    const unsigned failing = g_nAllocationCall.load(std::memory_order_relaxed);
    if (n == failing || (n > failing && g_bAllocationAndAfter.load(std::memory_order_relaxed)))
    {
        g_nAllocationsFailed.fetch_add(1, std::memory_order_relaxed);
        throw std::bad_alloc();
    }
}

// A close that fails still releases the descriptor, as close(2) does on Linux.
int Close(int fd)
{
    // Apply is not used because its Fail returns without making the call, which would leak the
    // descriptor here.
    const std::optional<CFileFault> fault = Meet(EFileCall::Close);
    if (fault && fault->eFault == EFault::Before && fault->fnBefore)
        fault->fnBefore();
    const int result = ::close(fd);
    if (!fault || fault->eFault != EFault::Fail)
        return result;
    // Set after the real close, which could overwrite errno.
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
    // The flag may go up before the list is in place: a call that sees it waits in Meet for the
    // lock held here.
    g_bArmed.store(!faults.empty(), std::memory_order_release);
    g_faults = std::move(faults);
}

unsigned FileCallsMade(EFileCall call)
{
    return g_calls[static_cast<std::size_t>(call)].load(std::memory_order_relaxed);
}

void ArmAllocationFault(std::optional<CAllocationFault> fault)
{
    // Disarmed first and armed last: the release store at the end pairs with the acquire load in
    // Allocating, which then sees the new settings. Passing std::nullopt still clears both counts.
    g_bAllocationArmed.store(false, std::memory_order_release);
    g_nAllocations.store(0, std::memory_order_relaxed);
    g_nAllocationsFailed.store(0, std::memory_order_relaxed);
    if (!fault)
        return;
    g_nAllocationMin.store(fault->nMinBytes, std::memory_order_relaxed);
    g_nAllocationCall.store(fault->nCall, std::memory_order_relaxed);
    g_bAllocationAndAfter.store(fault->bAndAfter, std::memory_order_relaxed);
    g_bAllocationArmed.store(true, std::memory_order_release);
}

unsigned AllocationsMade()
{
    return g_nAllocations.load(std::memory_order_relaxed);
}

unsigned AllocationsFailed()
{
    return g_nAllocationsFailed.load(std::memory_order_relaxed);
}
