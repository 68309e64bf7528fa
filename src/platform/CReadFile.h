#pragma once

#include "platform/CFileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// An open read handle on a regular file. Opening refuses anything that is not a regular file (a FIFO,
// a device or a folder), so a read never blocks or runs without end, and a file whose size is not
// known: one of size 0 that still yields data (a pseudo-file such as /proc/self/status). Moves, never
// copies; closes on destruction.
class CReadFile
{
public:
    CReadFile() = default;
    ~CReadFile();
    CReadFile(CReadFile&& other) noexcept;
    CReadFile& operator=(CReadFile&& other) noexcept;
    CReadFile(const CReadFile&) = delete;
    CReadFile& operator=(const CReadFile&) = delete;

    // Opens path for sequential reading. Returns false (and stays closed) when it cannot be opened, is
    // not a regular file, or is of size 0 and yet not empty; errno then says why (EISDIR for a folder,
    // ENODEV for another kind of file, a socket and a file whose size is not known included).
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Size in bytes and last modification time, read by fstat at opening (0 when unknown).
    std::uint64_t Size() const { return m_nSize; }
    std::time_t ModificationTime() const { return m_nModified; }
    // Which file is open and its state now.
    std::optional<CFileIdentity> Identity() const { return IdentityOfDescriptor(m_fd); }
    // The size the file has now (it may have changed since opening), or -1 when it cannot be read.
    std::int64_t CurrentSize() const;

    // Takes the exclusive advisory lock (flock) of the file without waiting; false when another open of
    // it holds the lock (errno EWOULDBLOCK) or the lock cannot be taken. Closing releases it.
    bool TryLock();
    // Releases the lock that TryLock took (nothing when the file is closed).
    void Unlock();
    int Descriptor() const { return m_fd; }

    // Reads up to count bytes at offset; returns the number read (0 at the end), or -1 on an error.
    // Short reads are retried until count bytes, the end or an error.
    std::int64_t Read(std::uint64_t offset, void* buffer, std::size_t count) const;

private:
    int m_fd = -1;
    std::uint64_t m_nSize = 0;
    std::time_t m_nModified = 0;
};
