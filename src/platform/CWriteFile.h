#pragma once

#include "platform/CFileIdentity.h"
#include "platform/CFileResult.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// An open write handle on an existing regular file, for changing bytes in place and reading them back
// through the same open file. Opening never creates and never truncates a file, never blocks on a FIFO,
// and refuses whatever is not a regular file once opened. Each call says what failed and the system's
// error there. Moves, never copies; closes on destruction.
class CWriteFile
{
public:
    CWriteFile() = default;
    ~CWriteFile();
    CWriteFile(CWriteFile&& other) noexcept;
    CWriteFile& operator=(CWriteFile&& other) noexcept;
    CWriteFile(const CWriteFile&) = delete;
    CWriteFile& operator=(const CWriteFile&) = delete;

    // Opens path for reading and writing; fails (and stays closed) when it cannot be opened (Open), looked
    // at (Look, the error of fstat or fcntl) or is not a regular file (Look, EINVAL).
    CFileResult Open(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    std::optional<CFileIdentity> Identity() const { return IdentityOfDescriptor(m_fd); }
    int Descriptor() const { return m_fd; }

    // Writes count bytes at offset; fails unless all of them were written.
    CFileResult Write(std::uint64_t offset, const void* data, std::size_t count);
    // Reads count bytes at offset; fails unless all of them were read (EIO when the file ends first).
    CFileResult Read(std::uint64_t offset, void* buffer, std::size_t count) const;
    // Puts what was written on the device (fsync).
    CFileResult Sync();
    // Closes the handle; fails when closing reported an error.
    CFileResult Close();

private:
    int m_fd = -1;
};
