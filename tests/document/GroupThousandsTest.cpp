/*
 * Checks that decimal digits are grouped in threes from the right, up to the largest 64-bit value,
 * whose leading group has only two digits.
 */
#include "document/GroupThousands.h"

#include <gtest/gtest.h>
#include <utility>

TEST(GroupThousandsTest, OneBlankBeforeEveryGroupOfThree)
{
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1 000"},
        {100000, "100 000"},
        {1234567, "1 234 567"},
        {5000000000ull, "5 000 000 000"},
        {18446744073709551615ull, "18 446 744 073 709 551 615"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(GroupThousands(value), text) << value;
}
