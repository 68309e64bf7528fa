/*
 * Grows a page-aligned buffer on demand, and never gives memory back on a smaller size.
 */
#include "platform/CAlignedBuffer.h"

#include "platform/FileCalls.h"

#include <new>

void CAlignedBuffer::Resize(std::size_t size)
{
    if (size > m_nCapacity)
    {
        // aligned_alloc takes only whole multiples of the alignment.
        const std::size_t capacity = (size + kAlignment - 1) / kAlignment * kAlignment;
        FileCall::Allocating(capacity);
        auto* bytes = static_cast<std::uint8_t*>(std::aligned_alloc(kAlignment, capacity));
        if (!bytes)
            throw std::bad_alloc();
        // The old memory goes only now, so a failed allocation leaves the buffer unchanged.
        m_data.reset(bytes);
        m_nCapacity = capacity;
    }
    m_nSize = size;
}
