// The hex layout over the stores of real aligned comparisons: every address of both files on exactly one
// line, found again from its line, and the blank cells facing a gap where the other file goes on.
#include "compare/CAlignedWalk.h"
#include "document/CHexLayout.h"
#include "support/CTempDir.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
using CBytes = std::vector<std::uint8_t>;

// A random first file and the second made from it by insertions and removals of 1 to 80 bytes and a few
// substitutions, the edits at random places; the walk's entries go into store.
void AlignedPair(std::mt19937_64& random, CBytes& first, CBytes& second, CDiscrepancyStore& store)
{
    first.resize(2000 + random() % 3000);
    for (auto& byte : first)
        byte = static_cast<std::uint8_t>(random());
    second.clear();
    std::size_t from = 0;
    for (std::size_t at = random() % 300; at < first.size(); at += 70 + random() % 300)
    {
        second.insert(second.end(), first.begin() + static_cast<std::ptrdiff_t>(from),
                      first.begin() + static_cast<std::ptrdiff_t>(at));
        const std::size_t length = std::min<std::size_t>(1 + random() % 80, first.size() - at);
        const int kind = static_cast<int>(random() % 3);
        for (std::size_t k = 0; k < length && kind != 1; ++k)
            second.push_back(static_cast<std::uint8_t>(random()));
        from = kind == 0 ? at : at + length;
        at = from;
    }
    second.insert(second.end(), first.begin() + static_cast<std::ptrdiff_t>(from), first.end());
    CTempDir dir;
    CReadFile a, b;
    ASSERT_TRUE(a.Open(dir.Write("a", first)));
    ASSERT_TRUE(b.Open(dir.Write("b", second)));
    CAlignedWalk walk({&a, &b, 0, first.size(), 0, second.size()});
    std::vector<CDiscrepancy> entries;
    while (walk.Step(entries, entries.size() + 1000, [] { return false; }) == EWalkStep::Going)
        ;
    store.Start({0, 0, first.size()}, entries.size());
    store.Append(entries, 0, {});
}

TEST(HexLayout, LinesAndAddressesRoundTripOverAlignedStores)
{
    std::mt19937_64 random(31);
    for (int pair = 0; pair < 20; ++pair)
    {
        CBytes first, second;
        CDiscrepancyStore store;
        AlignedPair(random, first, second, store);
        ASSERT_FALSE(store.GapRows().empty());
        for (const unsigned width : {8u, 16u, 32u})
        {
            SCOPED_TRACE(::testing::Message() << "pair " << pair << ", width " << width);
            const CHexLayout layout({0, 0, first.size()}, first.size(), second.size(), width, &store);
            for (const ESide side : {kFirstSide, kSecondSide})
            {
                const std::uint64_t size = side == kFirstSide ? first.size() : second.size();
                for (std::uint64_t address = 0; address < size; ++address)
                {
                    const std::uint64_t line = layout.LineOf(side, address);
                    const std::int64_t start = layout.LineAddress(line, side);
                    ASSERT_LE(start, static_cast<std::int64_t>(address)) << address;
                    ASSERT_GT(start + layout.LineBytes(line, side), static_cast<std::int64_t>(address))
                        << address;
                }
                // Each line with bytes is found again from its address; a blank one stands before the line
                // where its file goes on (if it does), facing bytes of the other file.
                std::int64_t next = 0;
                for (std::uint64_t line = 0; line < layout.LineCount(); ++line)
                {
                    const unsigned bytes = layout.LineBytes(line, side);
                    const std::int64_t start = layout.LineAddress(line, side);
                    ASSERT_EQ(start, next) << line;
                    const std::uint64_t found = layout.LineOf(side, static_cast<std::uint64_t>(start));
                    if (bytes != 0)
                    {
                        ASSERT_EQ(found, line);
                    }
                    else
                    {
                        if (start < static_cast<std::int64_t>(size))
                        {
                            ASSERT_GT(found, line);
                        }
                        ASSERT_GT(layout.LineBytes(line, side == kFirstSide ? kSecondSide : kFirstSide), 0u);
                    }
                    next = start + bytes;
                }
                EXPECT_EQ(next, static_cast<std::int64_t>(size));
            }
        }
    }
}
} // namespace
