#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Bytes that start on a page boundary, for the buffers that whole blocks are read into: the kernel copies
// into such a buffer several times faster than into one a few bytes past a page. Resize keeps the memory
// when it is large enough and otherwise takes new memory; the bytes are not kept or initialised either
// way. Moves, never copies.
class CAlignedBuffer
{
public:
    static constexpr std::size_t kAlignment = 4096;

    CAlignedBuffer() = default;
    explicit CAlignedBuffer(std::size_t size) { Resize(size); }

    // Holds size bytes from now on; throws std::bad_alloc when the memory cannot be had.
    void Resize(std::size_t size);
    std::uint8_t* Data() { return m_data.get(); }
    const std::uint8_t* Data() const { return m_data.get(); }
    std::size_t Size() const { return m_nSize; }

private:
    struct CFree
    {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };

    std::unique_ptr<std::uint8_t[], CFree> m_data;
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
};
