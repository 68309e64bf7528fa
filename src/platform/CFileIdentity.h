#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Which file a path or a descriptor names, and the state it was in: the device and inode say which file
// it is; the size, the modification time and the change time (to the nanosecond) say whether it
// changed. The change time moves with every write and every change of the mode, even when a program puts
// the modification time back.
struct CFileIdentity
{
    std::uint64_t nDevice = 0;
    std::uint64_t nInode = 0;
    std::uint64_t nSize = 0;
    std::int64_t nModifiedSeconds = 0;
    std::int64_t nModifiedNanoseconds = 0;
    std::int64_t nChangedSeconds = 0;
    std::int64_t nChangedNanoseconds = 0;

    // The same file, whatever its state.
    bool IsSameFile(const CFileIdentity& other) const
    {
        return nDevice == other.nDevice && nInode == other.nInode;
    }
    // The same file as one of files, whatever their states.
    bool IsAmong(const std::vector<CFileIdentity>& files) const
    {
        return std::any_of(files.begin(), files.end(),
                           [this](const CFileIdentity& file) { return IsSameFile(file); });
    }
    // The same file with the same bytes, though its mode may have changed since.
    bool IsSameContent(const CFileIdentity& other) const
    {
        return IsSameFile(other) && nSize == other.nSize && nModifiedSeconds == other.nModifiedSeconds &&
               nModifiedNanoseconds == other.nModifiedNanoseconds;
    }
    // The same file in the same state.
    bool operator==(const CFileIdentity& other) const = default;
};

struct stat;

// The identity that a stat call gave.
CFileIdentity IdentityOfStat(const struct stat& info);
// The identity of what path names (following links), or nothing when it cannot be looked at.
std::optional<CFileIdentity> IdentityOfPath(const std::string& path);
// The identity of an open descriptor.
std::optional<CFileIdentity> IdentityOfDescriptor(int fd);
