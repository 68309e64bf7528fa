#include "compare/FindRealignment.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <tuple>
#include <vector>

namespace
{
constexpr std::uint64_t kBase = 0x100000001B3ull; // any odd multiplier serves the polynomial hash
// Units of work between two calls of the progress function.
constexpr std::uint64_t kProgressStep = 1 << 16;

// The hash of length bytes as a polynomial in kBase, modulo 2^64, and its step to the next offset.
class CRollingHash
{
public:
    explicit CRollingHash(std::size_t length)
    {
        for (std::size_t i = 1; i < length; ++i)
            m_nTop *= kBase;
    }
    std::uint64_t Of(const std::uint8_t* p, std::size_t length) const
    {
        std::uint64_t h = 0;
        for (std::size_t i = 0; i < length; ++i)
            h = h * kBase + p[i];
        return h;
    }
    // The hash of the bytes one further on: out leaves at the front, in comes at the back.
    std::uint64_t Roll(std::uint64_t h, std::uint8_t out, std::uint8_t in) const
    {
        return (h - out * m_nTop) * kBase + in;
    }

private:
    std::uint64_t m_nTop = 1; // kBase^(length - 1)
};

// Counts work and calls the progress function whenever another kProgressStep units are done.
class CWork
{
public:
    CWork(const FSearchProgress& progress, std::uint64_t total) : m_progress(progress), m_nTotal(total) {}
    // Adds a unit done; true when the search must stop.
    bool Step() { return ++m_nDone % kProgressStep == 0 && m_progress && m_progress(m_nDone, m_nTotal); }

private:
    const FSearchProgress& m_progress;
    std::uint64_t m_nTotal;
    std::uint64_t m_nDone = 0;
};

// Asks the processor to fetch the cache line of p now, since it is needed a little later.
inline void Prefetch(const void* p)
{
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// The hashes of the stretches at offsets 0 to count - 1 of a window, asked for in order and made a few
// offsets ahead, so that the table slot each one needs can be fetched before it is used.
class CHashStream
{
public:
    static constexpr std::size_t kAhead = 16;

    CHashStream(const std::uint8_t* data, std::size_t count, std::size_t length, const CRollingHash& hash)
        : m_pData(data), m_nCount(count), m_nLength(length), m_hash(hash)
    {
        if (count != 0)
            m_nNext = m_hash.Of(data, length);
        for (std::size_t p = 0; p < kAhead && p < count; ++p)
            Advance(p);
    }

    // The mixed hash of offset p; the one of p + kAhead is made now.
    std::uint64_t At(std::size_t p)
    {
        const std::uint64_t mixed = m_arrRing[p % kAhead];
        if (p + kAhead < m_nCount)
            Advance(p + kAhead);
        return mixed;
    }
    // The mixed hash of offset p + kAhead, once At(p) has made it; null past the end.
    const std::uint64_t* Ahead(std::size_t p) const
    {
        return p + kAhead < m_nCount ? &m_arrRing[p % kAhead] : nullptr;
    }

private:
    void Advance(std::size_t p)
    {
        // Mixed, so that every bit of the slot and the key depends on every byte.
        m_arrRing[p % kAhead] = (m_nNext ^ (m_nNext >> 31)) * 0x9E3779B97F4A7C15ull;
        if (p + 1 < m_nCount)
            m_nNext = m_hash.Roll(m_nNext, m_pData[p], m_pData[p + m_nLength]);
    }

    const std::uint8_t* m_pData;
    std::size_t m_nCount;
    std::size_t m_nLength;
    const CRollingHash& m_hash;
    std::uint64_t m_nNext = 0; // the plain hash of the next offset to make
    std::uint64_t m_arrRing[kAhead] = {};
};

// The first offset of every distinct stretch in one file's window, by hash: open addressing with one
// 64-bit word a slot, holding the hash's top bits, a flag and the offset. Stretches that differ but share
// those bits share a slot, which is then flagged. A bit filter in front, far smaller than the slots,
// answers most lookups of stretches that are not there without touching the slots.
class CFirstOffsets
{
public:
    explicit CFirstOffsets(std::size_t count)
        : m_nMask(std::bit_ceil(std::max<std::size_t>(16, count + count / 2)) - 1),
          m_arrSlots(m_nMask + 1, 0),
          m_nFilterMask(std::min(kMaxFilterBits, std::bit_ceil(std::max<std::size_t>(64, 16 * count))) - 1),
          m_arrFilter((m_nFilterMask + 1) / 64, 0)
    {
    }

    static constexpr int kOffsetBits = 25; // offsets up to 2^24, plus one
    static constexpr std::uint64_t kShared = std::uint64_t{1} << kOffsetBits;

    void Expect(std::uint64_t mixed) const
    {
        Prefetch(&m_arrFilter[FilterBit(mixed) / 64]);
        Prefetch(&m_arrSlots[Home(mixed)]);
    }

    // Keeps offset unless its stretch's slot holds one already; isSame(kept, offset) tells whether the
    // stretch at the kept offset is the one at offset.
    template <class FSame> void Insert(std::uint64_t mixed, std::uint32_t offset, const FSame& isSame)
    {
        const std::size_t bit = FilterBit(mixed);
        m_arrFilter[bit / 64] |= std::uint64_t{1} << (bit % 64);
        std::uint64_t& slot = m_arrSlots[Find(mixed)];
        if (slot == 0)
            slot = (mixed & kKeyMask) | (offset + 1);
        else if ((slot & kShared) == 0 && !isSame(OffsetOf(slot), offset))
            slot |= kShared;
    }

    // The slot word for mixed; 0 when no stretch of the file has its bits.
    std::uint64_t Lookup(std::uint64_t mixed) const
    {
        const std::size_t bit = FilterBit(mixed);
        if ((m_arrFilter[bit / 64] >> (bit % 64) & 1) == 0)
            return 0;
        return m_arrSlots[Find(mixed)];
    }
    static std::uint32_t OffsetOf(std::uint64_t slot)
    {
        return static_cast<std::uint32_t>((slot & kOffsetMask) - 1);
    }

private:
    static constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;
    static constexpr std::uint64_t kKeyMask = ~((kShared << 1) - 1);
    static constexpr std::size_t kMaxFilterBits = std::size_t{1} << 24;

    // The filter and the slot where the search for mixed begins come from bits that the key does not
    // hold, mixed again.
    std::size_t FilterBit(std::uint64_t mixed) const
    {
        return static_cast<std::size_t>(mixed) & m_nFilterMask;
    }
    std::size_t Home(std::uint64_t mixed) const
    {
        return static_cast<std::size_t>(((mixed ^ (mixed >> 29)) * 0xBF58476D1CE4E5B9ull) >> 32) & m_nMask;
    }
    std::size_t Find(std::uint64_t mixed) const
    {
        std::size_t at = Home(mixed);
        while (m_arrSlots[at] != 0 && (m_arrSlots[at] & kKeyMask) != (mixed & kKeyMask))
            at = (at + 1) & m_nMask;
        return at;
    }

    std::size_t m_nMask;
    std::vector<std::uint64_t> m_arrSlots;
    std::size_t m_nFilterMask;
    std::vector<std::uint64_t> m_arrFilter;
};

// The order of the rule: smallest min(i, j), then smallest |j - i|, then j > i.
bool IsBetter(const CRealignment& x, const std::optional<CRealignment>& than)
{
    if (!than)
        return true;
    auto rank = [](const CRealignment& r)
    {
        const std::uint64_t low = std::min(r.nFirst, r.nSecond), high = std::max(r.nFirst, r.nSecond);
        return std::tuple(low, high - low, r.nSecond > r.nFirst ? 0 : 1);
    };
    return rank(x) < rank(*than);
}

// How many offsets of a file of size bytes the window holds.
std::size_t Offsets(std::size_t size, std::size_t window, std::size_t length)
{
    return size < length ? 0 : std::min(window, size - length) + 1;
}

// One file's window: its bytes and the offsets searched.
struct CWindow
{
    const std::uint8_t* pData;
    std::size_t nOffsets;
};

// Pairs the first keptCount offsets of kept (its stretches kept at their first offsets) with every offset
// of streamed, and offers each pair to best. Of all pairs of one stretch, its first offsets in both files
// are the best by the rule, and a later offset of the streamed file never does better than the first;
// so the best pair offered is the best pair of every stretch found among the kept offsets. bSwapped: the
// kept file is the second one. False when the work was stopped.
bool PairStretches(const CWindow& kept, std::size_t keptCount, const CWindow& streamed, bool bSwapped,
                   std::size_t length, const CRollingHash& hash, CWork& work,
                   std::optional<CRealignment>& best)
{
    auto equal = [length](const std::uint8_t* x, const std::uint8_t* y)
    { return std::memcmp(x, y, length) == 0; };
    CFirstOffsets table(keptCount);
    CHashStream keptHashes(kept.pData, keptCount, length, hash);
    for (std::size_t k = 0; k < keptCount; ++k)
    {
        const std::uint64_t mixed = keptHashes.At(k);
        if (const std::uint64_t* ahead = keptHashes.Ahead(k))
            table.Expect(*ahead);
        table.Insert(mixed, static_cast<std::uint32_t>(k),
                     [&](std::uint32_t at, std::uint32_t offset)
                     { return equal(kept.pData + at, kept.pData + offset); });
    }
    CHashStream streamedHashes(streamed.pData, streamed.nOffsets, length, hash);
    for (std::size_t s = 0; s < streamed.nOffsets; ++s)
    {
        const std::uint64_t mixed = streamedHashes.At(s);
        if (const std::uint64_t* ahead = streamedHashes.Ahead(s))
            table.Expect(*ahead);
        const std::uint64_t slot = table.Lookup(mixed);
        const std::uint8_t* stretch = streamed.pData + s;
        std::optional<std::size_t> k;
        if (slot != 0 && (slot & CFirstOffsets::kShared) == 0)
            k = CFirstOffsets::OffsetOf(slot);
        else if (slot != 0)
        {
            // Different stretches share the slot: the first offset whose stretch is really this one.
            for (std::size_t at = 0; at < keptCount && !k; ++at)
                if (equal(kept.pData + at, stretch))
                    k = at;
        }
        // Few pairs are ever the best so far; each is checked byte by byte, since the streamed stretch
        // may only share the slot's bits.
        const CRealignment pair = bSwapped ? CRealignment{s, k.value_or(0)} : CRealignment{k.value_or(0), s};
        if (k && IsBetter(pair, best) && equal(kept.pData + *k, stretch))
            best = pair;
        if (work.Step())
            return false;
    }
    return true;
}
} // namespace

CRealignmentSearch FindRealignment(const std::uint8_t* first, std::size_t firstSize,
                                   const std::uint8_t* second, std::size_t secondSize, std::size_t window,
                                   std::size_t length, const FSearchProgress& progress, std::size_t near)
{
    CRealignmentSearch search;
    const CWindow a{first, Offsets(firstSize, window, length)};
    const CWindow b{second, Offsets(secondSize, window, length)};
    CWork work(progress, a.nOffsets + 2 * b.nOffsets);
    const CRollingHash hash(length);
    // The files mostly realign near where they were found to differ: first the stretches among the first
    // offsets of either file, in tables that stay in the caches. A pair found there is the answer, since
    // every stretch not among them lies further on in both files. Otherwise all of the first file's.
    bool bGoOn = PairStretches(a, std::min(near, a.nOffsets), b, false, length, hash, work, search.found) &&
                 PairStretches(b, std::min(near, b.nOffsets), a, true, length, hash, work, search.found);
    if (bGoOn && !search.found && std::min(a.nOffsets, b.nOffsets) > near)
        bGoOn = PairStretches(a, a.nOffsets, b, false, length, hash, work, search.found);
    if (!bGoOn)
    {
        search.found.reset();
        search.bStopped = true;
    }
    return search;
}
