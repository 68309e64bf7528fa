#pragma once

#include "document/CHexLayout.h"
#include "platform/CPageCache.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Where a hex line's bytes come from: each file's bytes at an address, as far as the file goes (see
// CPageCache::Fetch).
class IHexBytes
{
public:
    virtual ~IHexBytes() = default;
    virtual CPageCache::EFetch Fetch(ESide side, std::uint64_t offset, std::uint8_t* out, std::size_t count,
                                     std::size_t& nGot) = 0;
};

// One byte position of a hex line on one side.
struct CHexCell
{
    bool bByte = false; // the file has a byte here, and it was read
    std::uint8_t nByte = 0;
    bool bCompared = false; // inside the compared range
    bool bDiffers = false;  // compared, and not the byte at the partner address
};

// One side of a hex line: its address (negative before the file's start), how its bytes were fetched
// (Ready also when it holds none) and Width() cells.
struct CHexSide
{
    std::int64_t nAddress = 0;
    CPageCache::EFetch eFetch = CPageCache::EFetch::Ready;
    std::array<CHexCell, CHexLayout::kMaxWidth> cells{};
};

// A line of the layout on both sides, index 0 the first file's, 1 the second's: every cell with its
// byte and whether it was compared and differs from its partner.
struct CHexLine
{
    std::array<CHexSide, 2> sides{};
    CHexSide& Side(ESide side) { return sides[side == kSecondSide ? 1 : 0]; }
    const CHexSide& Side(ESide side) const { return sides[side == kSecondSide ? 1 : 0]; }
};

CHexLine MakeHexLine(const CHexLayout& layout, std::uint64_t line, IHexBytes& bytes);

// What a hex line shows for a byte as a character: its code point in Windows-1252 or, with bOem, IBM437;
// a control code (below 32, 127 to 159) as a dot.
char32_t HexCharacter(std::uint8_t byte, bool bOem);
