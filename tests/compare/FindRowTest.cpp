// Go To's search in the store, in the lists' order.
#include "compare/FindRow.h"

#include <gtest/gtest.h>

namespace
{
CDiscrepancy Record(std::uint64_t first, std::uint64_t second, EGap eGap = EGap::None,
                    std::uint64_t length = 0)
{
    CDiscrepancy record;
    record.m_nFirstAddress = first;
    record.m_nSecondAddress = second;
    record.m_eGap = eGap;
    record.SetGapLength(length);
    return record;
}

// An aligned store: a gap of 16 bytes in the second file at 0x100, a discrepancy right after it, and a
// gap of 8 bytes in the first file. An address is found at its row, or inside the bytes of a gap of its
// file; the other file's side of a gap is only where it goes on.
TEST(FindRowTest, GapRowsAreFoundByTheBytesTheyHold)
{
    const CDiscrepancyArray store = {Record(0x100, 0x100, EGap::InSecond, 16), Record(0x100, 0x110),
                                     Record(0x200, 0x210, EGap::InFirst, 8), Record(0x300, 0x308)};
    const struct
    {
        ESide side;
        std::uint64_t address;
        int row;
    } cases[] = {{kFirstSide, 0x100, 0},  {kSecondSide, 0x100, 0},  {kSecondSide, 0x10F, 0},
                 {kSecondSide, 0x110, 1}, {kFirstSide, 0x101, -1},  {kFirstSide, 0x207, 2},
                 {kFirstSide, 0x208, -1}, {kSecondSide, 0x211, -1}, {kSecondSide, 0x308, 3},
                 {kFirstSide, 0x50, -1},  {kFirstSide, 0x400, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FindRowByAddress(store, c.side, c.address), c.row) << c.side << " " << c.address;
}
} // namespace
