#include "compare/ByteScan.h"

#include "compare/CStatsBuilder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Bit k set when bits 8k to 8k + 7 of x are not all 0.
unsigned NonZeroLanes(std::uint64_t x)
{
    // Gathers bit 0 of every byte lane into the top byte, lane k into bit 56 + k.
    return static_cast<unsigned>((MarkNonZeroBytes(x) * 0x0102040810204080ull) >> 56);
}

// Bit k set when byte k of the range that x was loaded from is non-zero.
unsigned LaneMask(std::uint64_t x)
{
    if constexpr (std::endian::native == std::endian::big)
        x = __builtin_bswap64(x);
    return NonZeroLanes(x);
}

// Bit k set when byte k of the 64 bytes at a and at b differ.
std::uint64_t DifferingBytes(const std::uint8_t* a, const std::uint8_t* b)
{
#if defined(__SSE2__)
    __m128i equal[4];
    for (int k = 0; k < 4; ++k)
        equal[k] = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * k)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k)));
    // Equal bytes are the common case: one test settles them.
    const __m128i all = _mm_and_si128(_mm_and_si128(equal[0], equal[1]), _mm_and_si128(equal[2], equal[3]));
    if (_mm_movemask_epi8(all) == 0xFFFF)
        return 0;
    std::uint64_t same = 0;
    for (int k = 0; k < 4; ++k)
        same |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(equal[k])))
                << (16 * k);
    return ~same;
#else
    std::uint64_t differing = 0;
    for (std::size_t k = 0; k < 8; ++k)
        differing |= static_cast<std::uint64_t>(LaneMask(Load(a + k * kWord) ^ Load(b + k * kWord)))
                     << (8 * k);
    return differing;
#endif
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

// The stats of two ranges a and b, built position by position in address order: equal positions are
// counted here and given to the builder in one go when the next difference comes.
class CDifferenceMeter
{
public:
    CDifferenceMeter(const std::uint8_t* a, const std::uint8_t* b) : m_pA(a), m_pB(b) {}

    // kChunk positions from at: equal ones skipped by memcmp, else only the groups of eight that hold a
    // difference reach the builder.
    void Chunk(std::size_t at)
    {
        if (std::memcmp(m_pA + at, m_pB + at, kChunk) == 0)
        {
            m_nEqual += kChunk;
            return;
        }
        for (std::size_t q = at; q < at + kChunk; q += 64)
            SixtyFour(q);
    }

    void Word(std::size_t at)
    {
        const std::uint64_t x = Load(m_pA + at) ^ Load(m_pB + at);
        if (x == 0)
            m_nEqual += kWord;
        else
            Eight(at, LaneMask(x));
    }

    void Byte(std::size_t at)
    {
        const auto x = static_cast<std::uint8_t>(m_pA[at] ^ m_pB[at]);
        if (x == 0)
        {
            ++m_nEqual;
            return;
        }
        GiveEqual();
        m_builder.Differ(x);
    }

    CDifferenceStats Finish()
    {
        GiveEqual();
        return m_builder.Finish();
    }

private:
    // 64 positions from at, whose differing bytes are found without a branch per byte or word.
    void SixtyFour(std::size_t at)
    {
        const std::uint64_t differing = DifferingBytes(m_pA + at, m_pB + at);
        std::size_t next = 0; // the first group not yet counted
        for (unsigned groups = NonZeroLanes(differing); groups != 0; groups &= groups - 1)
        {
            const auto g = static_cast<std::size_t>(std::countr_zero(groups));
            m_nEqual += (g - next) * kWord;
            Eight(at + g * kWord, static_cast<unsigned>(differing >> (8 * g)) & 0xFF);
            next = g + 1;
        }
        m_nEqual += (8 - next) * kWord;
    }

    // Eight positions from at, of which those in mask differ.
    void Eight(std::size_t at, unsigned mask)
    {
        GiveEqual();
        m_builder.Eight(mask, OneBitLanes(Load(m_pA + at) ^ Load(m_pB + at)));
    }

    void GiveEqual()
    {
        m_builder.Equal(m_nEqual);
        m_nEqual = 0;
    }

    const std::uint8_t* m_pA;
    const std::uint8_t* m_pB;
    CStatsBuilder m_builder;
    std::uint64_t m_nEqual = 0; // equal positions not yet given to the builder
};
} // namespace

std::size_t FindDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t count)
{
    // Where the files differ densely the next difference is close: the first word settles it.
    if (count >= kWord)
    {
        if (const std::uint64_t x = Load(a) ^ Load(b); x != 0)
            return FirstSetByte(x);
    }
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
    CDifferenceMeter meter(a, b);
    std::size_t i = 0;
    for (; count - i >= kChunk; i += kChunk)
        meter.Chunk(i);
    for (; count - i >= kWord; i += kWord)
        meter.Word(i);
    for (; i < count; ++i)
        meter.Byte(i);
    return meter.Finish();
}
