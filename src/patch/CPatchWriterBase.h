#pragma once

#include "patch/IPatchWriter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CReadFile;

// What every patch writer does alike: it keeps its first failure for Error(), says addresses in its
// messages in one form, and reads the bytes of an entry from their file in pieces.
class CPatchWriterBase : public IPatchWriter
{
public:
    const std::string& Error() const override { return m_strError; }

protected:
    // Keeps why, unless a failure came before; false.
    bool Fail(std::string why);
    // The output could not be written: errno says why.
    bool FailWrite();
    // The bytes at offset could not be read.
    bool FailRead(std::uint64_t offset);
    // An address in a message: "0x" and upper-case hexadecimal.
    static std::string Address(std::uint64_t value);
    // Gives fn(offset, bytes) the length bytes at offset of file, read in pieces of at most piece bytes,
    // in order; false when a read failed (FailRead) or fn returned false.
    bool ReadPieces(const CReadFile& file, std::uint64_t offset, std::uint64_t length, std::size_t piece,
                    const std::function<bool(std::uint64_t, std::string_view)>& fn);

private:
    std::string m_strError;
};
