/*
 * Checks a set of row numbers kept as runs of a first row and a count, and the removal of those
 * rows from a discrepancy store. The rows are added first; the set then answers whether a row is
 * removed and where a kept row moves to, and erases its rows from a store. Stores whose records
 * are numbered by position show which rows survived.
 */
#include "compare/CRowRanges.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// The index of a record is its original row, so the indexes left after an erase name the rows that
// were kept.
CDiscrepancyArray Store(int count)
{
    CDiscrepancyArray store(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        store[static_cast<std::size_t>(i)].m_nIndex = i;
    return store;
}

std::vector<int> Indexes(const CDiscrepancyArray& store)
{
    std::vector<int> indexes;
    for (const CDiscrepancy& record : store)
        indexes.push_back(record.m_nIndex);
    return indexes;
}

CRowRanges Rows(std::initializer_list<std::uint64_t> rows)
{
    CRowRanges ranges;
    for (const std::uint64_t row : rows)
        ranges.Add(row);
    return ranges;
}
} // namespace

TEST(CRowRangesTest, AdjacentRowsJoinOneRun)
{
    CRowRanges ranges = Rows({2, 5, 6, 7, 9});
    ranges.Add(10, 0); // nothing
    // Row 10 follows the run that holds 9, so that run grows to 9 to 12 instead of a fourth one
    // starting.
    ranges.Add(10, 3);
    ASSERT_EQ(ranges.Runs().size(), 3u);
    EXPECT_EQ(ranges.Runs()[1].m_nFirst, 5u);
    EXPECT_EQ(ranges.Runs()[1].m_nCount, 3u);
    EXPECT_EQ(ranges.Runs()[2].m_nFirst, 9u);
    EXPECT_EQ(ranges.Runs()[2].m_nCount, 4u);
    EXPECT_EQ(ranges.RowCount(), 8u);
    EXPECT_TRUE(CRowRanges().IsEmpty());
}

// Every row of 0 to 13 against rows 2, 5 to 7 and 9 to 12 removed.
TEST(CRowRangesTest, RowsAreFoundAndMovedUp)
{
    CRowRanges ranges = Rows({2, 5, 6, 7, 9, 10, 11, 12});
    // A kept row moves up by the removed rows below it: row 8 has 2, 5, 6 and 7 below and becomes
    // 4. A removed row gets the place of the next kept one: row 6 has two below and also gives 4.
    const struct
    {
        std::uint64_t row;
        bool removed;
        std::uint64_t below;
        std::uint64_t after;
    } cases[] = {
        {0, false, 0, 0}, {1, false, 0, 1},  {2, true, 0, 2},     {3, false, 1, 2}, {4, false, 1, 3},
        {5, true, 1, 4},  {6, true, 2, 4},   {7, true, 3, 4},     {8, false, 4, 4}, {9, true, 4, 5},
        {12, true, 7, 5}, {13, false, 8, 5}, {100, false, 8, 92},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ranges.Contains(c.row), c.removed) << c.row;
        EXPECT_EQ(ranges.CountBelow(c.row), c.below) << c.row;
        EXPECT_EQ(ranges.RowAfterRemoval(c.row), c.after) << c.row;
    }
}

TEST(CRowRangesTest, EraseKeepsTheOrderOfTheRest)
{
    const struct
    {
        std::vector<std::uint64_t> rows;
        std::vector<int> kept;
    } cases[] = {
        {{2, 5, 9}, {0, 1, 3, 4, 6, 7, 8, 10, 11}},   {{0, 1, 2}, {3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {{10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},   {{0, 11}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}},
    };
    for (const auto& c : cases)
    {
        CRowRanges ranges;
        for (const std::uint64_t row : c.rows)
            ranges.Add(row);
        CDiscrepancyArray store = Store(12);
        ranges.EraseFrom(store);
        EXPECT_EQ(Indexes(store), c.kept) << ::testing::PrintToString(c.rows);
    }
}

TEST(CRowRangesTest, EveryOtherRowOfAFullStore)
{
    const int count = static_cast<int>(kMaxDiscrepancies);
    CRowRanges ranges;
    for (int row = 0; row < count; row += 2)
        ranges.Add(static_cast<std::uint64_t>(row));
    CDiscrepancyArray store = Store(count);
    ranges.EraseFrom(store);
    ASSERT_EQ(store.size(), kMaxDiscrepancies / 2);
    // Even rows are gone, so place i holds row 2 * i + 1. ASSERT stops at the first wrong record
    // instead of reporting each of them.
    for (std::size_t i = 0; i < store.size(); ++i)
        ASSERT_EQ(store[i].m_nIndex, static_cast<int>(2 * i + 1)) << i;
    // The ranges still answer after the erase: 500000 even rows lie below row 999999, which leaves
    // 499999.
    EXPECT_EQ(ranges.RowAfterRemoval(999999), 499999u);
}
