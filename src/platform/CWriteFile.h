#pragma once

#include "platform/CFileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// An open write handle on an existing regular file, for changing bytes in place. Opening never creates
// and never truncates a file, never blocks on a FIFO, and refuses whatever is not a regular file once
// opened. Moves, never copies; closes on destruction.
class CWriteFile
{
public:
    CWriteFile() = default;
    ~CWriteFile();
    CWriteFile(CWriteFile&& other) noexcept;
    CWriteFile& operator=(CWriteFile&& other) noexcept;
    CWriteFile(const CWriteFile&) = delete;
    CWriteFile& operator=(const CWriteFile&) = delete;

    // Opens path for writing; false (and closed) when it cannot be opened or is not a regular file.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    std::optional<CFileIdentity> Identity() const { return IdentityOfDescriptor(m_fd); }

    // Writes count bytes at offset; false unless all of them were written.
    bool Write(std::uint64_t offset, const void* data, std::size_t count);
    // Puts what was written on the device (fsync); false when that failed.
    bool Sync();
    // Closes the handle; false when closing reported an error.
    bool Close();

private:
    int m_fd = -1;
};
