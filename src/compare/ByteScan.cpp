#include "compare/ByteScan.h"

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

// The sum of the eight byte lanes of x.
std::uint64_t SumLanes(std::uint64_t x)
{
    const std::uint64_t pairs = (x & 0x00FF00FF00FF00FFull) + ((x >> 8) & 0x00FF00FF00FF00FFull);
    return (pairs * 0x0001000100010001ull) >> 48;
}

// Differing positions among whole words; lanes are summed before any of them can pass 255.
std::uint64_t CountInWords(const std::uint8_t* a, const std::uint8_t* b, std::size_t words)
{
    std::uint64_t found = 0;
    for (std::size_t i = 0; i < words;)
    {
        const std::size_t end = std::min(words, i + 255);
        std::uint64_t lanes = 0;
        for (; i < end; ++i)
            lanes += MarkNonZeroBytes(Load(a + i * kWord) ^ Load(b + i * kWord));
        found += SumLanes(lanes);
    }
    return found;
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

std::uint64_t CountDifferences(const std::uint8_t* a, const std::uint8_t* b, std::size_t count)
{
    std::uint64_t found = 0;
    std::size_t i = 0;
    for (; count - i >= kChunk; i += kChunk)
        if (std::memcmp(a + i, b + i, kChunk) != 0)
            found += CountInWords(a + i, b + i, kChunk / kWord);
    const std::size_t words = (count - i) / kWord;
    found += CountInWords(a + i, b + i, words);
    for (i += words * kWord; i < count; ++i)
        found += a[i] != b[i] ? 1 : 0;
    return found;
}
