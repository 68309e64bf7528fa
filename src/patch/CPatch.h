#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The kinds of patch Kiv reads and writes, recognised from their content.
enum class EPatchKind
{
    Kiv,    // Kiv's text patch: "kiv-patch 1", the two files' sizes and hashes, one entry a line
    Vcdiff, // RFC 3284, without secondary compression
    Ips     // the IPS format: records of bytes at 24-bit offsets
};

// What an entry does, with the character that starts its line in a Kiv patch.
enum class EPatchEntry : char
{
    Change = '!', // OLD at X of the source becomes NEW at Y of the target (equal lengths)
    Remove = '-', // OLD at X of the source is not in the target, which goes on at Y
    Insert = '+', // NEW at Y of the target is not in the source, which goes on at X
};

// One entry: where it lies in each file, and its bytes as ranges of the patch's byte pool.
struct CPatchEntry
{
    EPatchEntry eKind = EPatchEntry::Change;
    std::uint64_t nSource = 0; // X: the address in the source
    std::uint64_t nTarget = 0; // Y: the address in the target
    std::uint64_t nOldAt = 0;  // OLD: in the pool, empty for an insertion
    std::uint64_t nOldLength = 0;
    std::uint64_t nNewAt = 0; // NEW: in the pool, empty for a removal
    std::uint64_t nNewLength = 0;
    std::uint64_t nLine = 0; // the line of the patch file that holds it (1-based)
};

// A file that a patch describes: its size and its SHA-256 in lower-case hexadecimal.
struct CPatchFile
{
    std::uint64_t nSize = 0;
    std::string strSha256;
};

// A patch as read: the source it applies to and the target it makes, and its entries in address order,
// which never overlap in either file; between them and after the last, the files hold equal bytes.
struct CPatch
{
    EPatchKind eKind = EPatchKind::Kiv;
    CPatchFile source;
    CPatchFile target;
    std::vector<CPatchEntry> entries;
    std::string bytes; // the pool of every entry's OLD and NEW

    std::string_view Old(const CPatchEntry& entry) const { return Bytes(entry.nOldAt, entry.nOldLength); }
    std::string_view New(const CPatchEntry& entry) const { return Bytes(entry.nNewAt, entry.nNewLength); }
    // The bytes the entries change: the longer of OLD and NEW of each.
    std::uint64_t ChangedBytes() const;

private:
    std::string_view Bytes(std::uint64_t at, std::uint64_t length) const
    {
        return std::string_view(bytes).substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
    }
};

// The patch that undoes patch: source and target, removals and insertions, OLD and NEW swapped.
CPatch ReversePatch(CPatch patch);
