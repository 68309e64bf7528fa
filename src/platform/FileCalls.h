#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

// The file calls of the platform layer. Each is the POSIX call of its name and returns what it returns,
// errno included (EINTR is left to the caller). The core opens, reads, writes, syncs, renames, removes
// and changes the files it works on only through these (the spreadsheet library writes its workbook
// itself), so that a test can make any one of them fail (ArmFileFaults) and see what each step of a
// write path does then. Safe to call from any thread.
enum class EFileCall
{
    Open,
    Read,  // pread and read
    Write, // pwrite and write
    Sync,
    Rename,
    Unlink,
    Chmod,
    Copy, // copy_file_range
    Stat, // fstat, stat and lstat
    Lock,
    Seek,
    Truncate,
    Close,
};

namespace FileCall
{
int Open(const char* path, int flags, mode_t mode = 0);
ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset);
ssize_t Read(int fd, void* buffer, std::size_t count);
// preadv2 with RWF_NOWAIT: only what the system holds in memory, failing with EAGAIN instead of waiting
// for the device. Counted as a Read.
ssize_t PreadNoWait(int fd, void* buffer, std::size_t count, off_t offset);
ssize_t Pwrite(int fd, const void* data, std::size_t count, off_t offset);
ssize_t Write(int fd, const void* data, std::size_t count);
int Fsync(int fd);
int Rename(const char* from, const char* to);
// renameat2 of two paths (RENAME_NOREPLACE, RENAME_EXCHANGE). Counted as a Rename.
int RenameWith(const char* from, const char* to, unsigned flags);
// A second name for a file (link). Counted as a Rename: it puts a file under a name.
int Link(const char* from, const char* to);
int Unlink(const char* path);
int Fchmod(int fd, mode_t mode);
ssize_t CopyRange(int from, off_t* fromOffset, int to, off_t* toOffset, std::size_t count);
int Fstat(int fd, struct stat* info);
int Stat(const char* path, struct stat* info);
int Lstat(const char* path, struct stat* info);
int Flock(int fd, int operation);
off_t Lseek(int fd, off_t offset, int whence);
int Ftruncate(int fd, off_t length);
int Close(int fd);
} // namespace FileCall

// --- Memory.
// Every allocation whose size follows from the input or the options (a store's reserve, a read buffer, a
// table sized by a window) is announced here first with its size in bytes, so that a test can make it
// fail as a shortage of memory would. Each throws std::bad_alloc when the armed allocation fault meets
// it (ArmAllocationFault), and otherwise does what its name says; safe to call from any thread.
namespace FileCall
{
// Counts an allocation of nBytes about to be made; throws std::bad_alloc when the fault meets it.
void Allocating(std::size_t nBytes);

// reserve(count) and resize(count) of a vector, announced first.
template <typename TVector> void Reserve(TVector& vector, std::size_t count)
{
    if (count > vector.capacity())
        Allocating(count * sizeof(typename TVector::value_type));
    vector.reserve(count);
}

template <typename TVector> void Resize(TVector& vector, std::size_t count)
{
    if (count > vector.capacity())
        Allocating(count * sizeof(typename TVector::value_type));
    vector.resize(count);
}
} // namespace FileCall

// A write past the process's file-size limit (ulimit -f) then fails with EFBIG, which is reported like
// any other write error, instead of killing the program part-way through a copy or an edit. Called once
// by each program's main().
void ReportFileSizeLimitAsError();

// --- The seam for tests.

enum class EFault
{
    Fail,    // the call does nothing and fails with nError
    Short,   // a read or write moves half of its bytes (at least one) and reports that
    Corrupt, // a write puts every byte inverted and reports success
    Before,  // the call runs as usual, after fnBefore
};

// The nCall-th call of its kind (counted from 1 since the faults were armed) meets the fault.
struct CFileFault
{
    CFileFault() = default;
    CFileFault(EFileCall call, unsigned n, EFault fault, int error = 0)
        : eCall(call), nCall(n), eFault(fault), nError(error)
    {
    }
    CFileFault(EFileCall call, unsigned n, std::function<void()> before)
        : eCall(call), nCall(n), eFault(EFault::Before), fnBefore(std::move(before))
    {
    }

    EFileCall eCall = EFileCall::Open;
    unsigned nCall = 1;
    EFault eFault = EFault::Fail;
    int nError = 0;
    std::function<void()> fnBefore; // for EFault::Before
};

// Arms the faults and starts counting the calls of every kind from 0. An empty list disarms.
void ArmFileFaults(std::vector<CFileFault> faults);
// The calls of a kind made since the faults were last armed.
unsigned FileCallsMade(EFileCall call);

// Allocations of at least nMinBytes are counted from 1 since the fault was armed; the nCall-th of them
// fails, and with bAndAfter every later one too, as when the memory has run out. Allocations smaller than
// nMinBytes neither fail nor count.
struct CAllocationFault
{
    std::size_t nMinBytes = 0;
    unsigned nCall = 1;
    bool bAndAfter = true;
};

// Arms the fault (std::nullopt disarms) and starts counting the allocations from 0. ArmFileFaults
// leaves it as it is.
void ArmAllocationFault(std::optional<CAllocationFault> fault);
// The allocations of at least the armed size announced since the fault was last armed.
unsigned AllocationsMade();
// How many of them failed.
unsigned AllocationsFailed();
