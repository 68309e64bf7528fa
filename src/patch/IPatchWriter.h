#pragma once

#include "patch/CPatch.h"

#include <cstdint>
#include <string>
#include <string_view>

class CReadFile;

// Where a patch made from a comparison goes, entry by entry in address order: the writer of one kind of
// patch. Every call returns false once the output or a read failed, or the entry cannot be held by the
// kind of patch; Error() then says why.
class IPatchWriter
{
public:
    virtual ~IPatchWriter() = default;

    // Whether Begin needs the SHA-256 of the files.
    virtual bool NeedsHashes() const = 0;
    // The files, by their sizes (and hashes when asked for) and their names.
    virtual bool Begin(const CPatchFile& source, const CPatchFile& target, std::string_view firstName,
                       std::string_view secondName) = 0;
    // Byte oldByte at x of the source is newByte at y of the target.
    virtual bool Change(std::uint64_t x, std::uint64_t y, std::uint8_t oldByte, std::uint8_t newByte) = 0;
    // A removal (the bytes at x of the source) or an insertion (those at y of the target) of length
    // bytes, read from file, the one that holds them.
    virtual bool Gap(EPatchEntry kind, std::uint64_t x, std::uint64_t y, std::uint64_t length,
                     const CReadFile& file) = 0;
    // After the last entry: everything is out when it returns true.
    virtual bool End() = 0;
    virtual const std::string& Error() const = 0;
};
