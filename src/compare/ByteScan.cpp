#include "compare/ByteScan.h"

#include "compare/CStatsBuilder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
constexpr std::size_t kWord = sizeof(std::uint64_t);
// Equal runs are skipped by memcmp in chunks of this size; the word loop then finds the position.
constexpr std::size_t kChunk = 256;

std::uint64_t Load(const std::uint8_t* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, kWord);
    return word;
}

// Index of the lowest-addressed non-zero byte of a non-zero word.
std::size_t FirstSetByte(std::uint64_t x)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(x)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(x)) / 8;
}

// 0x01 in every byte lane of x that is non-zero, 0x00 elsewhere.
std::uint64_t MarkNonZeroBytes(std::uint64_t x)
{
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    return x & 0x0101010101010101ull;
}

// Bit k set when byte k of the range that x was loaded from is non-zero.
unsigned LaneMask(std::uint64_t x)
{
    std::uint64_t lanes = MarkNonZeroBytes(x);
    if constexpr (std::endian::native == std::endian::big)
        lanes = __builtin_bswap64(lanes);
    // Gathers bit 0 of every byte lane into the top byte, lane k into bit 56 + k.
    return static_cast<unsigned>((lanes * 0x0102040810204080ull) >> 56);
}

// The number of byte lanes of x with exactly one bit set.
unsigned OneBitLanes(std::uint64_t x)
{
    std::uint64_t bits = x - ((x >> 1) & 0x5555555555555555ull);
    bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full; // each lane holds its own bit count
    // The lanes that are not 1, summed by a multiplication (each is 0 or 1, so no lane overflows).
    const std::uint64_t others = MarkNonZeroBytes(bits ^ 0x0101010101010101ull);
    return 8 - static_cast<unsigned>((others * 0x0101010101010101ull) >> 56);
}
} // namespace

std::size_t FindDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t count)
{
    std::size_t i = 0;
    while (count - i >= kChunk && std::memcmp(a + i, b + i, kChunk) == 0)
        i += kChunk;
    for (; count - i >= kWord; i += kWord)
    {
        std::uint64_t x = Load(a + i) ^ Load(b + i);
        if (x != 0)
            return i + FirstSetByte(x);
    }
    for (; i < count; ++i)
        if (a[i] != b[i])
            return i;
    return count;
}

CDifferenceStats MeasureDifferences(const std::uint8_t* a, const std::uint8_t* b, std::size_t count)
{
    CStatsBuilder builder;
    std::uint64_t equal = 0; // equal positions not yet given to the builder
    auto differ = [&](auto give)
    {
        builder.Equal(equal);
        equal = 0;
        give();
    };
    std::size_t i = 0;
    while (i < count)
    {
        const std::size_t end = i + std::min(kChunk, count - i);
        if (end - i == kChunk && std::memcmp(a + i, b + i, kChunk) == 0)
        {
            equal += kChunk;
            i = end;
            continue;
        }
        for (; end - i >= kWord; i += kWord)
        {
            const std::uint64_t x = Load(a + i) ^ Load(b + i);
            if (x == 0)
                equal += kWord;
            else
                differ([&] { builder.Eight(LaneMask(x), OneBitLanes(x)); });
        }
        for (; i < end; ++i)
        {
            const auto x = static_cast<std::uint8_t>(a[i] ^ b[i]);
            if (x == 0)
                ++equal;
            else
                differ([&] { builder.Differ(x); });
        }
    }
    builder.Equal(equal);
    return builder.Finish();
}
