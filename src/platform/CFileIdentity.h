#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Which file a path or a descriptor names, and the state it was in: the device and inode say which file
// it is; the size and the modification time (to the nanosecond) say whether it changed.
struct CFileIdentity
{
    std::uint64_t nDevice = 0;
    std::uint64_t nInode = 0;
    std::uint64_t nSize = 0;
    std::int64_t nModifiedSeconds = 0;
    std::int64_t nModifiedNanoseconds = 0;

    // The same file, whatever its state.
    bool IsSameFile(const CFileIdentity& other) const
    {
        return nDevice == other.nDevice && nInode == other.nInode;
    }
    // The same file in the same state.
    bool operator==(const CFileIdentity& other) const = default;
};

// The identity of what path names (following links), or nothing when it cannot be looked at.
std::optional<CFileIdentity> IdentityOfPath(const std::string& path);
// The identity of an open descriptor.
std::optional<CFileIdentity> IdentityOfDescriptor(int fd);
