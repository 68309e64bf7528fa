#pragma once

#include <cstdint>
#include <string>

// What every patch is made of: its kind, the kinds of its entries, and the two files it describes.

// The kinds of patch Kiv reads and writes, recognised from their content.
enum class EPatchKind
{
    Kiv,    // Kiv's text patch: "kiv-patch 1", the two files' sizes and hashes, one entry a line
    Ips,    // the IPS format: records of the target's bytes at 24-bit offsets
    Vcdiff, // RFC 3284 without secondary compression: windows of the target, copied and added
};

// What an entry does, with the character that starts its line in a Kiv patch. X is the entry's address
// in the source, Y in the target.
enum class EPatchEntry : char
{
    Change = '!', // OLD at X of the source becomes NEW at Y of the target (equal lengths)
    Remove = '-', // OLD at X of the source is not in the target, which goes on at Y
    Insert = '+', // NEW at Y of the target is not in the source, which goes on at X
};

// A file that a patch describes: its size and its SHA-256 in lower-case hexadecimal.
struct CPatchFile
{
    std::uint64_t nSize = 0;
    std::string strSha256;
};
