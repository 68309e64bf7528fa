#include "compare/FindRealignment.h"

#include "compare/RunInParallel.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <numeric>
#include <span>
#include <tuple>
#include <utility>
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
    bool Step() { return Reach(m_nDone + 1); }
    // done units are done (never fewer than before); true when the search must stop. The progress function
    // is called once for each kProgressStep units passed.
    bool Reach(std::uint64_t done)
    {
        for (std::uint64_t step = (m_nDone / kProgressStep + 1) * kProgressStep; step <= done;
             step += kProgressStep)
            if (m_progress && m_progress(step, m_nTotal))
                return true;
        m_nDone = done;
        return false;
    }
    std::uint64_t Done() const { return m_nDone; }

private:
    const FSearchProgress& m_progress;
    std::uint64_t m_nTotal;
    std::uint64_t m_nDone = 0;
};

// A hash mixed, so that every bit of a slot and a key depends on every byte.
std::uint64_t Mixed(std::uint64_t h)
{
    return (h ^ (h >> 31)) * 0x9E3779B97F4A7C15ull;
}

// Asks the processor to fetch the cache line of p now, since it is needed a little later.
inline void Prefetch(const void* p)
{
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// The hashes of the stretches at offsets from to count - 1 of a window, asked for in order and made a
// few offsets ahead, so that the table slot each one needs can be fetched before it is used.
class CHashStream
{
public:
    static constexpr std::size_t kAhead = 16;

    CHashStream(const std::uint8_t* data, std::size_t from, std::size_t count, std::size_t length,
                const CRollingHash& hash)
        : m_pData(data), m_nCount(count), m_nLength(length), m_hash(hash)
    {
        if (from < count)
            m_nNext = m_hash.Of(data + from, length);
        for (std::size_t p = from; p < from + kAhead && p < count; ++p)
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
        m_arrRing[p % kAhead] = Mixed(m_nNext);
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
// 64-bit word a slot, holding the hash's top bits (the key), a flag and the offset. Stretches that differ
// but share those bits share a slot, which is then flagged. A bit filter in front, far smaller than the
// slots, answers most lookups of stretches that are not there without touching the slots. Slot and
// filter bit come from the key alone, so a stretch's word (see Word) serves wherever its mixed hash does.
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
    static constexpr int kKeyShift = kOffsetBits + 1;

    // The stretch with hash mixed at offset, in one word: its key and the offset.
    static std::uint64_t Word(std::uint64_t mixed, std::size_t offset)
    {
        return (mixed & kKeyMask) | (offset + 1);
    }

    // Empties every slot, for the stretches of another part of the window.
    void Clear()
    {
        std::fill(m_arrSlots.begin(), m_arrSlots.end(), 0);
        std::fill(m_arrFilter.begin(), m_arrFilter.end(), 0);
    }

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

    // The filter bit from the key's top bits, and the slot where the search for mixed begins from the
    // whole key, mixed again.
    std::size_t FilterBit(std::uint64_t mixed) const
    {
        return static_cast<std::size_t>(mixed >> 40) & m_nFilterMask;
    }
    std::size_t Home(std::uint64_t mixed) const
    {
        const std::uint64_t key = mixed & kKeyMask;
        return static_cast<std::size_t>(((key ^ (key >> 29)) * 0xBF58476D1CE4E5B9ull) >> 32) & m_nMask;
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

bool Equal(const std::uint8_t* x, const std::uint8_t* y, std::size_t length)
{
    return std::memcmp(x, y, length) == 0;
}

// The stretches at the first count offsets of one file's window, each kept at its first offset.
class CKept
{
public:
    CKept(const CWindow& window, std::size_t count, std::size_t length, const CRollingHash& hash)
        : CKept(window, count, count, length)
    {
        CHashStream hashes(m_pData, 0, count, length, hash);
        for (std::size_t k = 0; k < count; ++k)
        {
            const std::uint64_t mixed = hashes.At(k);
            if (const std::uint64_t* ahead = hashes.Ahead(k))
                m_table.Expect(*ahead);
            Keep(mixed, k);
        }
    }
    // None kept yet, with room for capacity of the stretches at the first count offsets (see Keep).
    CKept(const CWindow& window, std::size_t count, std::size_t capacity, std::size_t length)
        : m_pData(window.pData), m_nCount(count), m_nLength(length), m_table(capacity)
    {
    }

    // Keeps offset k for its stretch (hash mixed, or its word) unless an earlier one is kept for it.
    void Keep(std::uint64_t mixed, std::size_t k)
    {
        m_table.Insert(mixed, static_cast<std::uint32_t>(k),
                       [this](std::uint32_t at, std::uint32_t offset)
                       { return Equal(m_pData + at, m_pData + offset, m_nLength); });
    }
    // Keeps nothing again.
    void Clear() { m_table.Clear(); }

    void Expect(std::uint64_t mixed) const { m_table.Expect(mixed); }

    // The first kept offset of the stretch with hash mixed at stretch (in the other file), if any: checked
    // byte by byte when different stretches share its slot, else only likely (the stretch may just share
    // the slot's bits).
    std::optional<std::size_t> Find(std::uint64_t mixed, const std::uint8_t* stretch) const
    {
        const std::uint64_t slot = m_table.Lookup(mixed);
        if (slot == 0)
            return std::nullopt;
        if ((slot & CFirstOffsets::kShared) == 0)
            return CFirstOffsets::OffsetOf(slot);
        for (std::size_t k = 0; k < m_nCount; ++k)
            if (Equal(m_pData + k, stretch, m_nLength))
                return k;
        return std::nullopt;
    }
    bool IsAt(std::size_t k, const std::uint8_t* stretch) const
    {
        return Equal(m_pData + k, stretch, m_nLength);
    }

private:
    const std::uint8_t* m_pData;
    std::size_t m_nCount;
    std::size_t m_nLength;
    CFirstOffsets m_table;
};

// One file's offsets, walked against the stretches kept of the other file. bSwapped: the walked file is
// the first.
struct CWalk
{
    const CWindow& walked;
    const CKept& kept;
    bool bSwapped;
};

// Offers to best the pair of the walked stretch at offset s (hash mixed, or its word) and the kept offset
// of the same stretch, if there is one. Few pairs are ever the best so far; each is checked byte by byte.
void Offer(const CWalk& walk, std::uint64_t mixed, std::size_t s, std::optional<CRealignment>& best)
{
    const std::uint8_t* stretch = walk.walked.pData + s;
    const std::optional<std::size_t> k = walk.kept.Find(mixed, stretch);
    if (!k)
        return;
    const CRealignment pair = walk.bSwapped ? CRealignment{s, *k} : CRealignment{*k, s};
    if (IsBetter(pair, best) && walk.kept.IsAt(*k, stretch))
        best = pair;
}

// Offers the walked stretch at offset s, its hash from stream.
void OfferPair(const CWalk& walk, CHashStream& stream, std::size_t s, std::optional<CRealignment>& best)
{
    if (s >= walk.walked.nOffsets)
        return;
    const std::uint64_t mixed = stream.At(s);
    if (const std::uint64_t* ahead = stream.Ahead(s))
        walk.kept.Expect(*ahead);
    Offer(walk, mixed, s, best);
}

// True when no pair still to come after walked offset s can beat best (see Walk).
bool IsSettled(const std::optional<CRealignment>& best, std::size_t s, bool bBothWalked)
{
    return best && std::min(best->nFirst, best->nSecond) == 0 &&
           (bBothWalked || s >= std::max(best->nFirst, best->nSecond));
}

// Walks the offsets from to end of the walks together and offers every pair of a walked offset and the
// kept offset of its stretch to best. Of all pairs of one stretch, its first offsets in both files are
// the best by the rule, and a later offset of the walked file never does better than the first: so best
// ends as the best pair of every stretch kept. A best pair that starts at offset 0 of one file is beaten
// only by another such pair nearer to it: walking one file, by one at a walked offset below its other
// offset; walking both files, which keep their offset 0, by none still to come. The walk then ends.
// False when the work was stopped.
bool Walk(std::initializer_list<CWalk> walks, std::size_t from, std::size_t end, std::size_t length,
          const CRollingHash& hash, CWork& work, std::optional<CRealignment>& best)
{
    std::vector<CHashStream> hashes;
    for (const CWalk& walk : walks)
        hashes.emplace_back(walk.walked.pData, from, walk.walked.nOffsets, length, hash);
    for (std::size_t s = from; s < end; ++s)
    {
        for (std::size_t w = 0; w < walks.size(); ++w)
            OfferPair(walks.begin()[w], hashes[w], s, best);
        if (IsSettled(best, s, walks.size() > 1))
            return true;
        if (work.Step())
            return false;
    }
    return true;
}

// Every stretch of one file's window as its word (CFirstOffsets::Word), in groups by key bits that the
// slots and the filter bits hardly depend on, each group in the order of the offsets. Made by nThreads
// threads, each from its own part of the window.
class CGroups
{
public:
    CGroups(const CWindow& window, std::size_t length, const CRollingHash& hash, std::size_t nGroups,
            unsigned nThreads)
        : m_nGroups(nGroups), m_arrStart(nGroups + 1, 0),
          m_arrWords(std::make_unique_for_overwrite<std::uint64_t[]>(window.nOffsets))
    {
        // Each part's count of words in each group, then where they go. The words are made twice, once
        // to count and once to place them, which takes less time than memory new to the process.
        std::vector<std::size_t> places(nThreads * nGroups, 0);
        auto forEachWord = [&](std::size_t t, auto call)
        {
            const std::size_t from = t * window.nOffsets / nThreads,
                              to = (t + 1) * window.nOffsets / nThreads;
            std::uint64_t h = from < to ? hash.Of(window.pData + from, length) : 0;
            for (std::size_t p = from; p < to; ++p)
            {
                const std::uint64_t word = CFirstOffsets::Word(Mixed(h), p);
                call(places[t * nGroups + GroupOf(word)], word);
                if (p + 1 < to)
                    h = hash.Roll(h, window.pData[p], window.pData[p + length]);
            }
        };
        RunInParallel(nThreads, [&](std::size_t t)
                      { forEachWord(t, [](std::size_t& count, std::uint64_t) { ++count; }); });
        std::size_t at = 0;
        for (std::size_t g = 0; g < nGroups; ++g)
        {
            m_arrStart[g] = at;
            for (std::size_t t = 0; t < nThreads; ++t)
                at += std::exchange(places[t * nGroups + g], at);
        }
        m_arrStart[nGroups] = at;
        RunInParallel(nThreads,
                      [&](std::size_t t) {
                          forEachWord(t, [this](std::size_t& place, std::uint64_t word)
                                      { m_arrWords[place++] = word; });
                      });
    }

    std::span<const std::uint64_t> Group(std::size_t g) const
    {
        return {m_arrWords.get() + m_arrStart[g], m_arrStart[g + 1] - m_arrStart[g]};
    }
    std::size_t Largest() const
    {
        std::size_t largest = 0;
        for (std::size_t g = 0; g < m_nGroups; ++g)
            largest = std::max(largest, m_arrStart[g + 1] - m_arrStart[g]);
        return largest;
    }

private:
    std::size_t GroupOf(std::uint64_t word) const
    {
        return static_cast<std::size_t>(word >> CFirstOffsets::kKeyShift) & (m_nGroups - 1);
    }

    std::size_t m_nGroups;
    std::vector<std::size_t> m_arrStart; // where each group begins in m_arrWords, and the end
    std::unique_ptr<std::uint64_t[]> m_arrWords;
};

// Offers every stretch of b with the first offset of its stretch in a, one group of stretches at a time
// (see CGroups): a group's table stays in the caches, where a table of the whole window would not, and a
// stretch's offsets in both files fall into the same group. nThreads threads take the groups in turn,
// each with a best of its own; only the caller's thread reports the work. False when it was stopped.
bool MatchAll(const CWindow& a, const CWindow& b, std::size_t length, const CRollingHash& hash,
              std::size_t groupSize, unsigned nThreads, CWork& work, std::optional<CRealignment>& best)
{
    const std::size_t nGroups = std::bit_ceil(std::max<std::size_t>(1, a.nOffsets / groupSize));
    const CGroups aGroups(a, length, hash, nGroups, nThreads);
    const CGroups bGroups(b, length, hash, nGroups, nThreads);
    std::atomic<std::size_t> nextGroup = 0;
    std::atomic<std::uint64_t> done = work.Done();
    std::atomic<bool> bStop = false;
    std::vector<std::optional<CRealignment>> bests(nThreads, best);
    RunInParallel(nThreads,
                  [&](std::size_t t)
                  {
                      CKept kept(a, a.nOffsets, aGroups.Largest(), length);
                      const CWalk walk{b, kept, false};
                      for (std::size_t g = nextGroup++; g < nGroups && !bStop; g = nextGroup++)
                      {
                          kept.Clear();
                          for (const std::uint64_t word : aGroups.Group(g))
                              kept.Keep(word, CFirstOffsets::OffsetOf(word));
                          for (const std::uint64_t word : bGroups.Group(g))
                              Offer(walk, word, CFirstOffsets::OffsetOf(word), bests[t]);
                          done += bGroups.Group(g).size();
                          if (t == 0 && work.Reach(done))
                              bStop = true;
                      }
                  });
    if (bStop || work.Reach(done))
        return false;
    for (const std::optional<CRealignment>& found : bests)
        if (found && IsBetter(*found, best))
            best = found;
    return true;
}
} // namespace

// The files mostly realign near where they were found to differ. First the stretches whose first offsets
// in both files lie below near, in tables small enough for the caches. A best pair there at offset 0 of
// either file is the answer: a pair of a stretch further on in one file is further apart. A best pair at
// m and m of both files (damage that shifted nothing) is beaten only by a stretch that starts below m in
// one file and at near or later in the other: tables of the first m offsets, and the rest of both files
// walked, settle that. Without any pair, every stretch of the first file against the second's.
CRealignmentSearch FindRealignment(const std::uint8_t* first, std::size_t firstSize,
                                   const std::uint8_t* second, std::size_t secondSize, std::size_t window,
                                   std::size_t length, const FSearchProgress& progress, unsigned nThreads,
                                   std::size_t near, std::size_t groupSize)
{
    CRealignmentSearch search;
    const CWindow a{first, Offsets(firstSize, window, length)};
    const CWindow b{second, Offsets(secondSize, window, length)};
    const std::size_t end = std::max(a.nOffsets, b.nOffsets);
    CWork work(progress, 2 * end);
    const CRollingHash hash(length);
    std::optional<CRealignment>& best = search.found;
    bool bGoOn = true;
    {
        const CKept aNear(a, std::min(near, a.nOffsets), length, hash);
        const CKept bNear(b, std::min(near, b.nOffsets), length, hash);
        bGoOn = Walk({{b, aNear, false}, {a, bNear, true}}, 0, std::min(near, end), length, hash, work, best);
    }
    if (bGoOn && best && std::min(best->nFirst, best->nSecond) != 0 && near < end)
    {
        const std::size_t m = std::min(best->nFirst, best->nSecond);
        const CKept aHead(a, std::min(m, a.nOffsets), length, hash);
        const CKept bHead(b, std::min(m, b.nOffsets), length, hash);
        bGoOn = Walk({{b, aHead, false}, {a, bHead, true}}, near, end, length, hash, work, best);
    }
    else if (bGoOn && !best && near < end)
        bGoOn = MatchAll(a, b, length, hash, groupSize, std::max(nThreads, 1u), work, best);
    if (!bGoOn)
    {
        best.reset();
        search.bStopped = true;
    }
    return search;
}
