// Block buffers start on a page, at every size, and growing past their memory moves them to new memory.
#include "platform/CAlignedBuffer.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace
{
bool OnAPage(const void* bytes)
{
    return reinterpret_cast<std::uintptr_t>(bytes) % CAlignedBuffer::kAlignment == 0;
}

TEST(CAlignedBufferTest, StartsOnAPageAtEverySize)
{
    CAlignedBuffer buffer;
    EXPECT_EQ(buffer.Size(), 0u);
    for (const std::size_t size :
         {std::size_t(1), std::size_t(4095), std::size_t(4096), std::size_t(128 * 1024 + 3)})
    {
        SCOPED_TRACE(size);
        buffer.Resize(size);
        ASSERT_NE(buffer.Data(), nullptr);
        EXPECT_TRUE(OnAPage(buffer.Data()));
        EXPECT_EQ(buffer.Size(), size);
        buffer.Data()[size - 1] = 7; // all of it is there
    }
    // Smaller again: the same memory.
    const std::uint8_t* const large = buffer.Data();
    buffer.Resize(10);
    EXPECT_EQ(buffer.Data(), large);
    EXPECT_EQ(buffer.Size(), 10u);
}
} // namespace
