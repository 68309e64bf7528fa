#pragma once

#include "platform/CAlignedBuffer.h"
#include "platform/CReadFile.h"

#include <cstddef>
#include <cstdint>

// The bytes of one file's compared range around a walk's position, in one buffer of a fixed capacity
// that is refilled by large reads into page-aligned places. Offsets count from the range's start.
class CRangeWindow
{
public:
    // Throws std::bad_alloc when the capacity cannot be had.
    CRangeWindow(const CReadFile& file, std::uint64_t nStart, std::uint64_t nLength, std::size_t nCapacity);

    std::uint64_t Length() const { return m_nLength; }
    // Makes the bytes [offset, offset + count) of the range, cut at its end, be in memory, keeping those
    // from keep on (keep <= offset, offset + count - keep within the capacity less a page). False when a
    // read failed or came short (the file changed since it was opened).
    bool Load(std::uint64_t offset, std::size_t count, std::uint64_t keep);
    // The bytes in memory from offset on (offset within what was loaded last).
    const std::uint8_t* At(std::uint64_t offset) const { return m_buffer.Data() + (offset - m_nBase); }
    std::size_t Available(std::uint64_t offset) const
    {
        return static_cast<std::size_t>(m_nBase + m_nLoaded - offset);
    }
    // Forgets the bytes in memory: the next load reads from its keep on.
    void Restart() { m_nLoaded = 0; }

private:
    const CReadFile& m_file;
    std::uint64_t m_nStart;
    std::uint64_t m_nLength;
    CAlignedBuffer m_buffer;
    std::uint64_t m_nBase = 0; // range offset of the buffer's first byte
    std::size_t m_nLoaded = 0;
};
