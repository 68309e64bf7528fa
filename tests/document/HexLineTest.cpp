/*
 * Checks the hex view's arithmetic without a window or real files. CHexLayout decides which
 * addresses of the two files share a line, MakeHexLine fetches the bytes through IHexBytes and
 * marks each cell as present, compared or differing, and CScrollScale maps line numbers to scroll
 * bar values that fit an int. The tests recompute the expected cells directly from byte vectors,
 * for plain shifted ranges and for a comparison with gaps, and then try failed fetches, character
 * mapping and very large files.
 */
#include "document/CHexLine.h"
#include "document/CScrollScale.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
// Both files in memory; a side can fail or be pending.
class CMemoryBytes : public IHexBytes
{
public:
    std::vector<std::uint8_t> files[2];
    // Returned by Fetch whatever it copied, so a Failed side still delivers bytes and a count.
    // MakeHexLine therefore has to go by the state, not by nGot.
    CPageCache::EFetch states[2] = {CPageCache::EFetch::Ready, CPageCache::EFetch::Ready};

    // Copies at most count bytes and reports the number in nGot, which is short at the end of the
    // file and 0 from there on. The rest of out is left untouched. The offset is unsigned, so a
    // line that begins before the file must be clipped by the caller.
    CPageCache::EFetch Fetch(ESide side, std::uint64_t offset, std::uint8_t* out, std::size_t count,
                             std::size_t& nGot) override
    {
        const std::vector<std::uint8_t>& file = files[side == kSecondSide ? 1 : 0];
        nGot = 0;
        for (std::uint64_t at = offset; at < file.size() && nGot < count; ++at)
            out[nGot++] = file[at];
        return states[side == kSecondSide ? 1 : 0];
    }
};

// Values count up from seed and wrap after 256, so two files made with seeds 0 and 1 differ at
// every address.
std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i);
    return bytes;
}

// The range holds the first start, the second start and the number of bytes compared: {3, 0, 47}
// pairs address 3 of the first file with address 0 of the second, for 47 bytes.
struct CLayoutCase
{
    const char* name;
    std::uint64_t nFirstSize, nSecondSize;
    CHistogramLayout range;
    unsigned nWidth;
};

class HexLineTest : public ::testing::TestWithParam<CLayoutCase>
{
};

// Every cell of every line against the files: its byte at its own address, compared exactly inside the
// range, differing exactly where the partner's byte (at address + second start - first start) differs.
TEST_P(HexLineTest, EveryCellIsItsFilesByteAtItsAddress)
{
    const CLayoutCase& c = GetParam();
    CMemoryBytes bytes;
    bytes.files[0] = Bytes(c.nFirstSize, 0);
    bytes.files[1] = Bytes(c.nSecondSize, 0);
    // With equal starts, just the addresses divisible by five differ inside the range, so both
    // values of bDiffers are met.
    for (std::size_t i = 0; i < c.nSecondSize; i += 5)
        bytes.files[1][i] ^= 0x40;
    const CHexLayout layout(c.range, c.nFirstSize, c.nSecondSize, c.nWidth);
    // Signed, because the first file may start later: {3, 0, 47} gives -3.
    const std::int64_t delta =
        static_cast<std::int64_t>(c.range.nSecondStart) - static_cast<std::int64_t>(c.range.nFirstStart);
    std::uint64_t seen[2] = {0, 0};
    for (std::uint64_t line = 0; line < layout.LineCount(); ++line)
    {
        const CHexLine hex = MakeHexLine(layout, line, bytes);
        // Holds for lines that begin before a file too. With starts 0 and 21 and width 8, address
        // 0 of the second file belongs beside -21, so its line begins at -24 on the first side and
        // at -3 on the second.
        EXPECT_EQ(hex.Side(kSecondSide).nAddress, hex.Side(kFirstSide).nAddress + delta);
        EXPECT_EQ(hex.Side(kFirstSide).nAddress % c.nWidth, 0);
        for (const ESide side : {kFirstSide, kSecondSide})
        {
            const std::vector<std::uint8_t>& file = bytes.files[side == kSecondSide ? 1 : 0];
            const auto start =
                static_cast<std::int64_t>(side == kSecondSide ? c.range.nSecondStart : c.range.nFirstStart);
            for (unsigned i = 0; i < c.nWidth; ++i)
            {
                const std::int64_t address = hex.Side(side).nAddress + i;
                const CHexCell& cell = hex.Side(side).cells[i];
                const bool bInFile = address >= 0 && address < static_cast<std::int64_t>(file.size());
                ASSERT_EQ(cell.bByte, bInFile) << address;
                // A blank cell has no byte, and its address may be negative, so it must not be
                // used as an index below.
                if (!bInFile)
                    continue;
                ++seen[side == kSecondSide ? 1 : 0];
                EXPECT_EQ(cell.nByte, file[static_cast<std::size_t>(address)]);
                // The range is half open: with start 10 and 20 bytes, address 29 is compared and
                // 30 is not.
                const bool bCompared =
                    address >= start && address < start + static_cast<std::int64_t>(c.range.nTotal);
                EXPECT_EQ(cell.bCompared, bCompared) << address;
                const std::int64_t partner = side == kFirstSide ? address + delta : address - delta;
                const std::vector<std::uint8_t>& other = bytes.files[side == kSecondSide ? 0 : 1];
                // The partner is read only for a compared address. Outside the range it may not
                // exist: with starts 3 and 0, address 1 of the first file would have partner -2.
                EXPECT_EQ(cell.bDiffers, bCompared && file[static_cast<std::size_t>(address)] !=
                                                          other[static_cast<std::size_t>(partner)])
                    << address;
            }
        }
    }
    // Every byte of both files is on exactly one line, and the lines go no further than the files.
    EXPECT_EQ(seen[0], c.nFirstSize);
    EXPECT_EQ(seen[1], c.nSecondSize);
    // Two empty files have no lines, and LineCount() - 1 would wrap around to a huge number.
    if (layout.LineCount() == 0)
        return;
    const CHexLine last = MakeHexLine(layout, layout.LineCount() - 1, bytes);
    bool bHoldsAByte = false;
    for (const CHexSide& side : last.sides)
        for (const CHexCell& cell : side.cells)
            bHoldsAByte = bHoldsAByte || cell.bByte;
    // A last line of blanks only would mean that LineCount() is too large.
    EXPECT_TRUE(bHoldsAByte);
}

// The rows vary which file is longer, which starts later and whether the range stops short of the
// ends. In FirstLongerWide the 33 compared bytes spill one byte into the second line of 32. Lines
// are also needed where nothing is compared, as when one file is empty.
INSTANTIATE_TEST_SUITE_P(Layouts, HexLineTest,
                         ::testing::Values(CLayoutCase{"SameSizes", 100, 100, {0, 0, 100}, 16},
                                           CLayoutCase{"SecondLonger", 40, 75, {0, 0, 40}, 8},
                                           CLayoutCase{"FirstLongerWide", 90, 33, {0, 0, 33}, 32},
                                           CLayoutCase{"RangeInsideBoth", 64, 64, {10, 10, 20}, 16},
                                           CLayoutCase{"FirstStartsLater", 70, 50, {3, 0, 47}, 16},
                                           CLayoutCase{"SecondStartsLater", 50, 90, {0, 21, 50}, 8},
                                           CLayoutCase{"OffsetsByWholeLines", 64, 96, {16, 48, 40}, 16},
                                           CLayoutCase{"NothingCompared", 20, 30, {0, 0, 0}, 16},
                                           CLayoutCase{"OneFileEmpty", 0, 20, {0, 0, 0}, 8},
                                           CLayoutCase{"BothEmpty", 0, 0, {0, 0, 0}, 16}),
                         [](const ::testing::TestParamInfo<CLayoutCase>& info)
                         { return std::string(info.param.name); });

// After an aligned comparison the lines follow its gaps: the second file is the first with 5 bytes
// inserted at 20 and 3 removed from 50. Every byte of both files is on exactly one line, a gap's bytes
// face blank cells, the paired bytes stand side by side and never differ, and each file's line of an
// address holds it.
TEST(HexLine, LinesFollowTheGapsOfAnAlignedComparison)
{
    CMemoryBytes bytes;
    bytes.files[0] = Bytes(100, 0);
    std::vector<std::uint8_t>& second = bytes.files[1];
    // Lengths add up to 20 + 5 + 30 + 47 = 102, the second size given to the layout below.
    second.assign(bytes.files[0].begin(), bytes.files[0].begin() + 20);
    second.insert(second.end(), {0xA0, 0xA1, 0xA2, 0xA3, 0xA4});
    second.insert(second.end(), bytes.files[0].begin() + 20, bytes.files[0].begin() + 50);
    second.insert(second.end(), bytes.files[0].begin() + 53, bytes.files[0].end());
    // Each gap holds the addresses in both files where it begins, shifts of earlier gaps included:
    // 50 in the first file is 55 in the second because 5 bytes were inserted before it. Past the
    // second gap the shift is 5 - 3 = 2.
    CDiscrepancyArray gaps(2);
    gaps[0].m_eGap = EGap::InSecond;
    gaps[0].m_nFirstAddress = 20;
    gaps[0].m_nSecondAddress = 20;
    gaps[0].SetGapLength(5);
    gaps[1].m_eGap = EGap::InFirst;
    gaps[1].m_nFirstAddress = 50;
    gaps[1].m_nSecondAddress = 55;
    gaps[1].SetGapLength(3);
    CDiscrepancyStore store;
    store.Start({0, 0, 100}, gaps.size());
    store.Append(gaps, 0, {});
    for (const unsigned width : {8u, 16u})
    {
        SCOPED_TRACE(width);
        const CHexLayout layout({0, 0, 100}, 100, 102, width, &store);
        // Counted per address, since in a plain total a byte shown twice could hide one that is
        // missing.
        std::vector<int> seen[2] = {std::vector<int>(100), std::vector<int>(102)};
        for (std::uint64_t line = 0; line < layout.LineCount(); ++line)
        {
            const CHexLine hex = MakeHexLine(layout, line, bytes);
            for (unsigned i = 0; i < width; ++i)
            {
                const CHexCell& first = hex.Side(kFirstSide).cells[i];
                const CHexCell& paired = hex.Side(kSecondSide).cells[i];
                // The gaps are the only discrepancies, so a differing cell would mean that bytes
                // were paired with the wrong shift.
                EXPECT_FALSE(first.bDiffers || paired.bDiffers) << line << " " << i;
                if (first.bByte && paired.bByte)
                {
                    EXPECT_EQ(first.nByte, paired.nByte) << line << " " << i;
                }
                for (const ESide side : {kFirstSide, kSecondSide})
                {
                    const std::size_t index = side == kSecondSide ? 1 : 0;
                    const CHexSide& cells = hex.Side(side);
                    // Bytes fill a side's line from the left without holes, so LineBytes alone
                    // tells which cells are blank.
                    ASSERT_EQ(cells.cells[i].bByte, i < layout.LineBytes(line, side));
                    if (!cells.cells[i].bByte)
                        continue;
                    const auto address = static_cast<std::size_t>(cells.nAddress + i);
                    EXPECT_EQ(cells.cells[i].nByte, bytes.files[index][address]);
                    EXPECT_TRUE(cells.cells[i].bCompared) << address; // both files whole
                    ++seen[index][address];
                    // LineOf must lead back to the line that shows the byte, also where gaps have
                    // made lines shorter than the width.
                    EXPECT_EQ(layout.LineOf(side, address), line);
                }
            }
        }
        for (const std::vector<int>& counts : seen)
            EXPECT_EQ(std::count(counts.begin(), counts.end(), 1),
                      static_cast<std::ptrdiff_t>(counts.size()));
        // The inserted bytes face blanks on a line of their own; so do the removed ones.
        const std::uint64_t inserted = layout.LineOf(kSecondSide, 20);
        EXPECT_EQ(layout.LineBytes(inserted, kFirstSide), 0u);
        EXPECT_EQ(layout.LineBytes(inserted, kSecondSide), 5u);
        const std::uint64_t removed = layout.LineOf(kFirstSide, 50);
        EXPECT_EQ(layout.LineBytes(removed, kSecondSide), 0u);
        EXPECT_EQ(layout.LineBytes(removed, kFirstSide), 3u);
        // After a gap the line starts right where both files go on, at 53 and 55, not at a
        // multiple of the width.
        EXPECT_EQ(layout.LineAddress(removed + 1, kFirstSide), 53);
        EXPECT_EQ(layout.LineAddress(removed + 1, kSecondSide), 55);
    }
}

TEST(HexLine, LineOfAnAddressHoldsItOnItsSide)
{
    const CHexLayout layout({5, 2, 100}, 200, 150, 16);
    for (const ESide side : {kFirstSide, kSecondSide})
        for (const std::uint64_t address : {0ULL, 1ULL, 15ULL, 16ULL, 17ULL, 149ULL})
        {
            // Kept signed: with starts 5 and 2 the second side's lines begin at -3, 13, 29, so
            // address 0 lies on a line starting at -3 and address 15 on the one starting at 13. As
            // an unsigned number, -3 would fail the first check.
            const std::int64_t start = layout.LineAddress(layout.LineOf(side, address), side);
            EXPECT_LE(start, static_cast<std::int64_t>(address));
            EXPECT_GT(start + 16, static_cast<std::int64_t>(address));
        }
}

TEST(HexLine, FailedOrPendingSideHoldsNoBytesAndNothingDiffers)
{
    CMemoryBytes bytes;
    bytes.files[0] = Bytes(32, 0);
    // Seed 1 makes every pair unequal, so bDiffers can be false below only because the other side
    // failed.
    bytes.files[1] = Bytes(32, 1);
    bytes.states[1] = CPageCache::EFetch::Failed;
    const CHexLine line = MakeHexLine(CHexLayout({0, 0, 32}, 32, 32, 16), 0, bytes);
    EXPECT_EQ(line.Side(kSecondSide).eFetch, CPageCache::EFetch::Failed);
    EXPECT_FALSE(line.Side(kSecondSide).cells[0].bByte);
    EXPECT_TRUE(line.Side(kFirstSide).cells[0].bByte);
    EXPECT_FALSE(line.Side(kFirstSide).cells[0].bDiffers);
}

TEST(HexLine, CharactersAreTheCodePagesWithControlCodesAsDots)
{
    // The same byte depends on the code page: 0x80 is the euro sign in the Windows page and a C
    // with cedilla in the OEM one. Codes below 0x20, 0x7F and 0x81, which has no character in the
    // Windows page, become dots.
    const struct
    {
        std::uint8_t byte;
        bool bOem;
        char32_t expected;
    } cases[] = {{'A', false, U'A'},       {0x00, false, U'.'},     {0x1F, true, U'.'},
                 {0x7F, false, U'.'},      {0x81, false, U'.'},     {0x9F, false, U'\u0178'},
                 {0x80, false, U'\u20AC'}, {0x80, true, U'\u00C7'}, {0xB3, true, U'\u2502'},
                 {0xE9, false, U'\u00E9'}, {0xFF, true, U'\u00A0'}};
    for (const auto& c : cases)
        EXPECT_EQ(HexCharacter(c.byte, c.bOem), c.expected) << int(c.byte) << " oem " << c.bOem;
}

// The scroll bar over the lines of two 2^40-byte files: exact ends, every value within the int range,
// monotonic, and every line within a step of a value that shows it.
TEST(ScrollScale, SpansTheLinesOf2To40ByteFilesWithExactEnds)
{
    const std::uint64_t size = std::uint64_t(1) << 40;
    for (const unsigned width : {8U, 16U, 32U})
    {
        // The first file is the longer one and sets the line count. At width 8 that is 2^37 lines,
        // far more than an int can number, so one scroll value has to stand for many lines.
        const CHexLayout layout({0, 0, size}, size, size - 3, width);
        ASSERT_EQ(layout.LineCount(), size / width);
        const std::uint64_t last = layout.LineCount() - 40;
        const CScrollScale scale(last);
        EXPECT_LE(static_cast<std::uint64_t>(scale.Maximum()), CScrollScale::kMaxValue);
        EXPECT_EQ(scale.ValueOf(0), 0);
        EXPECT_EQ(scale.PositionOf(0), 0u);
        EXPECT_EQ(scale.ValueOf(last), scale.Maximum());
        EXPECT_EQ(scale.PositionOf(scale.Maximum()), last);
        // A value above Maximum() must be held at the last position, not scaled past it.
        EXPECT_EQ(scale.PositionOf(std::numeric_limits<int>::max()), last);
        int previous = 0;
        // Samples about a thousand lines, as visiting all would take far too long; the + 1 keeps
        // the stride from being 0.
        for (std::uint64_t line = 0; line <= last; line += last / 997 + 1)
        {
            const int value = scale.ValueOf(line);
            EXPECT_GE(value, previous);
            previous = value;
            const std::uint64_t back = scale.PositionOf(value);
            // Going to a value and back may only round down, by less than one step, so the line
            // returned is never past the one asked for.
            EXPECT_LE(back, line);
            EXPECT_LT(line - back, scale.Step());
        }
    }
    // When the positions fit, each has its own value and nothing is rounded.
    const CScrollScale small(1000);
    EXPECT_EQ(small.Step(), 1u);
    EXPECT_EQ(small.Maximum(), 1000);
    EXPECT_EQ(small.PositionOf(577), 577u);
}
} // namespace
