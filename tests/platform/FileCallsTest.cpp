// The allocation fault of the file-call seam: which allocations it fails, and that it leaves the rest.
#include "platform/FileCalls.h"

#include "platform/CAlignedBuffer.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <new>
#include <vector>

namespace
{
class CAllocationFaultTest : public ::testing::Test
{
protected:
    // The armed fault is not part of the fixture and would outlast the test, so it is cleared even
    // after a fatal failure.
    void TearDown() override { ArmAllocationFault(std::nullopt); }
};

// Whether reserving count bytes got through.
bool Reserved(std::size_t count)
{
    // A new vector has no capacity, so each call has to allocate.
    std::vector<std::uint8_t> bytes;
    try
    {
        FileCall::Reserve(bytes, count);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return bytes.capacity() >= count;
}

TEST_F(CAllocationFaultTest, FailsTheNthAllocationOfItsSizeAndWhatFollowsWhenAsked)
{
    struct CCase
    {
        CAllocationFault fault;
        std::vector<bool> expected; // for allocations of 100, 10, 100, 1000, 100 bytes
    };
    // Only requests of at least nMinBytes count. With {100, 3, true} the 10 is skipped, 1000 is
    // the third and fails, and the last 100 fails as well; with {0, 2, false} the 10 is the second
    // and fails alone.
    const CCase cases[] = {
        {{100, 1, true}, {false, true, false, false, false}},
        {{100, 2, false}, {true, true, false, true, true}},
        {{100, 3, true}, {true, true, true, false, false}},
        {{0, 2, false}, {true, false, true, true, true}},
        {{1001, 1, true}, {true, true, true, true, true}},
    };
    for (const CCase& c : cases)
    {
        ArmAllocationFault(c.fault);
        std::vector<bool> got;
        for (const std::size_t size : {100, 10, 100, 1000, 100})
            got.push_back(Reserved(size));
        EXPECT_EQ(got, c.expected) << c.fault.nMinBytes << " " << c.fault.nCall;
        const std::size_t failed = static_cast<std::size_t>(std::count(got.begin(), got.end(), false));
        // Holds for each case by itself because arming starts the count again.
        EXPECT_EQ(AllocationsFailed(), failed);
    }
}

TEST_F(CAllocationFaultTest, CountsOnlyWhatIsAllocatedAndDisarms)
{
    ArmAllocationFault(CAllocationFault{64, 1, true});
    // The vector's own constructor does not go through FileCall, so these 800 bytes neither fail
    // nor count.
    std::vector<std::uint64_t> values(100);
    FileCall::Reserve(values, 50); // within its capacity: nothing allocated
    EXPECT_EQ(AllocationsMade(), 0u);
    EXPECT_THROW(FileCall::Resize(values, 101), std::bad_alloc);
    // A failed Resize must leave the vector as it was.
    EXPECT_EQ(values.size(), 100u);
    CAlignedBuffer buffer;
    EXPECT_THROW(buffer.Resize(1), std::bad_alloc); // a whole page at least
    // Allocations that were made to fail count too.
    EXPECT_EQ(AllocationsMade(), 2u);

    ArmAllocationFault(std::nullopt);
    FileCall::Resize(values, 1000);
    buffer.Resize(1 << 20);
    // Disarming clears the count, and what is allocated while disarmed is not counted.
    EXPECT_EQ(AllocationsMade(), 0u);
}
} // namespace
