/*
 * Builds one line of the hex view and chooses the character shown for a byte. MakeHexLine fetches
 * each side separately through FetchSide, then compares the cells in pairs, which works because
 * the layout has already put partner addresses at the same cell index. Cells that get no byte keep
 * their initial state.
 */
#include "document/CHexLine.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace
{
void FetchSide(const CHexLayout& layout, std::uint64_t line, ESide side, IHexBytes& bytes, CHexSide& out)
{
    out.nAddress = layout.LineAddress(line, side);
    const auto width = static_cast<std::int64_t>(layout.Width());
    const auto size = static_cast<std::int64_t>(layout.Size(side));
    const std::int64_t from = std::max<std::int64_t>(out.nAddress, 0);
    // The range is clipped to the file and to the piece's cells, so blank cells are never
    // requested.
    const std::int64_t to =
        std::min(out.nAddress + std::min<std::int64_t>(width, layout.LineBytes(line, side)), size);
    if (from >= to)
        return;
    std::array<std::uint8_t, CHexLayout::kMaxWidth> got{};
    std::size_t nGot = 0;
    out.eFetch = bytes.Fetch(side, static_cast<std::uint64_t>(from), got.data(),
                             static_cast<std::size_t>(to - from), nGot);
    if (out.eFetch != CPageCache::EFetch::Ready)
        return;
    for (std::size_t i = 0; i < nGot; ++i)
    {
        // Before the file's start the bytes move right: with line address -4, reading starts at 0
        // and the first byte lands in cell 4.
        CHexCell& cell = out.cells[static_cast<std::size_t>(from - out.nAddress) + i];
        cell.bByte = true;
        cell.nByte = got[i];
        cell.bCompared = layout.IsCompared(side, from + static_cast<std::int64_t>(i));
    }
}
} // namespace

CHexLine MakeHexLine(const CHexLayout& layout, std::uint64_t line, IHexBytes& bytes)
{
    CHexLine result;
    FetchSide(layout, line, kFirstSide, bytes, result.Side(kFirstSide));
    FetchSide(layout, line, kSecondSide, bytes, result.Side(kSecondSide));
    // The cells of a line are partners: the same position of the comparison on both sides.
    for (unsigned i = 0; i < layout.Width(); ++i)
    {
        CHexCell& first = result.sides[0].cells[i];
        CHexCell& second = result.sides[1].cells[i];
        // Both cells must be compared bytes, so a blank or unfetched partner does not count as a
        // difference.
        const bool bDiffers = first.bCompared && second.bCompared && first.nByte != second.nByte;
        first.bDiffers = bDiffers;
        second.bDiffers = bDiffers;
    }
    return result;
}

char32_t HexCharacter(std::uint8_t byte, bool bOem)
{
    const char32_t c = DecodeByte(byte, bOem);
    // The test is on the decoded character, not the raw byte: control characters, 0x7F to 0x9F
    // included, become a dot.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) ? U'.' : c;
}
