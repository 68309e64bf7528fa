#include "compare/CNearestRealignment.h"

#include "compare/ByteScan.h"
#include "compare/GapPlace.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <tuple>

namespace
{
// The stretches hashed, and the step between the offsets kept: a run of kAlignMatch equal bytes holds a
// kept stretch (kStep - 1 + kHashed <= kAlignMatch).
constexpr std::size_t kHashed = 32;
constexpr std::size_t kStep = 32;
static_assert(kStep - 1 + kHashed <= kAlignMatch);
constexpr std::uint64_t kBase = 0x100000001B3ull;
// Candidates this much further than the nearest still compete by their runs: an edit between runs of
// repeated bytes may realign a few bytes further on the diagonal that goes on (the one of the next
// edit lies a whole run of kAlignMatch equal bytes further).
constexpr std::size_t kSlack = 32;
// Further still, up to kReach, a diagonal competes where it goes on from where the nearest one's run ends
// or before: in repeated bytes the same stretch a period away, of which the nearest may be the wrong one.
constexpr std::size_t kReach = 96;
// The look-ahead: made when 2 to kMostAhead candidates compete, each a search of at most kAheadWindow
// offsets from where its run ends, starting kLookBack equal bytes before that as the walk would.
constexpr std::size_t kMostAhead = 32;
constexpr std::size_t kAheadWindow = 1024;
constexpr std::size_t kLookBack = 32;
// The filter's bits at most (2 MiB).
constexpr std::size_t kMaxFilterBits = std::size_t{1} << 24;
// The first round's offsets (a realignment is most often found among them, and the walk ends soon after
// it); past a round of kLongRound offsets with more than one thread, the rest of the window is one round
// (the threads start once); the least that a round gives each thread, and the most hits a thread
// collects in a round (12 bytes each): in repeated bytes every offset may hit.
constexpr std::size_t kFirstRound = 256;
constexpr std::size_t kLongRound = 4 << 10;
constexpr std::size_t kThreadRound = 16 << 10;
constexpr std::size_t kMaxHits = 16 << 10;
// Stretches hashed before they are kept, so that the misses of their slots overlap.
constexpr std::size_t kKeepBatch = 16;

// kBase to the power of n.
constexpr std::uint64_t Power(std::size_t n)
{
    std::uint64_t power = 1;
    for (std::size_t i = 0; i < n; ++i)
        power *= kBase;
    return power;
}

// The polynomial hash of the kHashed bytes at p, in four chains of 8 bytes that run side by side.
std::uint64_t HashAt(const std::uint8_t* p)
{
    static_assert(kHashed == 32);
    std::uint64_t part[4] = {};
    for (std::size_t i = 0; i < 8; ++i)
        for (std::size_t k = 0; k < 4; ++k)
            part[k] = part[k] * kBase + p[8 * k + i];
    constexpr std::uint64_t kBase8 = Power(8);
    return ((part[0] * kBase8 + part[1]) * kBase8 + part[2]) * kBase8 + part[3];
}

// The same hash, rolled one offset on at a time.
class CRolling
{
public:
    // The hash at offset at (when it has a whole stretch).
    CRolling(const CAlignSpan& span, std::size_t at)
        : m_span(span), m_nHash(Has(at) ? HashAt(span.pData + at) : 0)
    {
    }
    // Whether offset s has a whole stretch.
    bool Has(std::size_t s) const { return s + kHashed <= m_span.nSize; }
    // The hash at the offset reached, mixed so that every bit depends on every byte.
    std::uint64_t Mixed() const { return (m_nHash ^ (m_nHash >> 29)) * 0xBF58476D1CE4E5B9ull; }
    // From offset s to s + 1 (s + 1 must have a whole stretch).
    void Roll(std::size_t s)
    {
        m_nHash = (m_nHash - m_span.pData[s] * kTop) * kBase + m_span.pData[s + kHashed];
    }

private:
    static constexpr std::uint64_t kTop = Power(kHashed - 1);
    const CAlignSpan& m_span;
    std::uint64_t m_nHash;
};
} // namespace

CNearestRealignment::CTable::CTable(std::size_t count)
    : m_arrHashes(std::bit_ceil(std::max<std::size_t>(64, count + count / 2))),
      m_arrOffsets(m_arrHashes.size()), m_nMask(m_arrHashes.size() - 1),
      m_arrFilter(std::min(kMaxFilterBits, std::bit_ceil(16 * m_arrHashes.size())) / 64),
      m_nFilterMask(m_arrFilter.size() * 64 - 1)
{
    m_arrUsed.reserve(count);
}

void CNearestRealignment::CTable::Clear()
{
    for (const std::uint32_t at : m_arrUsed)
    {
        FilterWord(m_arrHashes[at]) = 0;
        m_arrHashes[at] = 0;
    }
    m_arrUsed.clear();
}

std::size_t CNearestRealignment::CTable::Home(std::uint64_t hash) const
{
    return static_cast<std::size_t>(hash >> 20) & m_nMask;
}

// The first offset of equal stretches stays. A hash of 0 is kept as 1: a hit is checked byte by byte anyway.
void CNearestRealignment::CTable::Keep(std::uint64_t hash, std::size_t offset)
{
    hash = hash == 0 ? 1 : hash;
    std::size_t at = Home(hash);
    while (m_arrHashes[at] != 0 && m_arrHashes[at] != hash)
        at = (at + 1) & m_nMask;
    if (m_arrHashes[at] != 0)
        return;
    m_arrUsed.push_back(static_cast<std::uint32_t>(at));
    FilterWord(hash) |= FilterBit(hash);
    m_arrHashes[at] = hash;
    m_arrOffsets[at] = static_cast<std::uint32_t>(offset);
}

void CNearestRealignment::CTable::Prefetch(std::uint64_t hash) const
{
    hash = hash == 0 ? 1 : hash;
    __builtin_prefetch(&m_arrHashes[Home(hash)], 1);
    __builtin_prefetch(&m_arrOffsets[Home(hash)], 1);
    __builtin_prefetch(&m_arrFilter[(hash & m_nFilterMask) / 64], 1);
}

std::optional<std::size_t> CNearestRealignment::CTable::Find(std::uint64_t hash) const
{
    hash = hash == 0 ? 1 : hash;
    if ((FilterWord(hash) & FilterBit(hash)) == 0)
        return std::nullopt;
    for (std::size_t at = Home(hash); m_arrHashes[at] != 0; at = (at + 1) & m_nMask)
        if (m_arrHashes[at] == hash)
            return m_arrOffsets[at];
    return std::nullopt;
}

CNearestRealignment::CNearestRealignment(std::size_t maxWindow, unsigned nThreads)
    : m_first(maxWindow / kStep + 2), m_second(maxWindow / kStep + 2), m_threads(nThreads)
{
}

// The cheaper way on past the next difference, where it was looked at; then the one that can end the
// comparison at the least cost, the nearer, the smaller gap, and a gap in the second before one in the
// first.
bool CNearestRealignment::Better(const CCandidate& x, const CCandidate& than)
{
    const auto gap = [](const CCandidate& c) { return c.Max() - std::min(c.nFirst, c.nSecond); };
    const auto rank = [&gap](const CCandidate& c)
    { return std::tuple(c.nAhead, c.nLeast, c.Max(), gap(c), c.nSecond > c.nFirst ? 0 : 1); };
    return rank(x) < rank(than);
}

void CNearestRealignment::Cost(CCandidate& c)
{
    const CGapPlace way = PlaceGap(m_a.pData, m_b.pData, c.nFirst, c.nSecond);
    const std::int64_t owed =
        static_cast<std::int64_t>(c.nSecond) - static_cast<std::int64_t>(c.nFirst) - m_nSkew;
    c.way = way;
    c.nLeast = way.nCost + static_cast<std::uint64_t>(owed < 0 ? -owed : owed);
    m_nLooked += c.Max();
}

// From where c's run ends, the walk would search again: the cost of reaching c and then the realignment
// found there (with the gap its diagonal owes the ranges' ends). A run to the end of the bytes given, or
// nothing found, leaves c's own least cost.
std::uint64_t CNearestRealignment::Ahead(const CCandidate& c, const CAlignSpan& first,
                                         const CAlignSpan& second, std::size_t window)
{
    const std::size_t endA = c.nFirst + c.nRun, endB = c.nSecond + c.nRun;
    const std::size_t back = std::min(kLookBack, c.nRun);
    window = std::min(window, kAheadWindow);
    if (endA >= first.nSize || endB >= second.nSize || window <= back)
        return c.nLeast;
    const std::size_t fromA = endA - back, fromB = endB - back;
    const CAlignSpan a{first.pData + fromA, first.nSize - fromA, first.bEnds, first.nRest - fromA};
    const CAlignSpan b{second.pData + fromB, second.nSize - fromB, second.bEnds, second.nRest - fromB};
    const CResult next = Find(a, b, window, back);
    return next.found ? c.way.nCost + next.nLeast : c.nLeast;
}

CNearestRealignment::CByteRun CNearestRealignment::RunAt(const CAlignSpan& span, std::size_t at,
                                                         CByteRun& known)
{
    if (at >= known.nFrom && at < known.nTo)
        return known;
    const std::uint8_t byte = span.pData[at];
    std::size_t from = at, to = at;
    while (from > 0 && span.pData[from - 1] == byte)
        --from;
    while (to < span.nSize && span.pData[to] == byte)
        ++to;
    m_nLooked += to - from;
    known = {from, to};
    return known;
}

// A hash hit at (a, b), checked. Inside runs of one repeated byte the tables keep the first stretch of
// each run only, so that most diagonals through the runs go unseen: there the diagonal that pairs the
// runs' ends is offered too (an edit inside the runs shows only where they end).
void CNearestRealignment::Offer(std::size_t a, std::size_t b)
{
    m_nLooked += kHashed;
    if (std::memcmp(m_a.pData + a, m_b.pData + b, kHashed) != 0)
        return;
    if (std::memcmp(m_a.pData + a, m_a.pData + a + 1, kHashed - 1) == 0)
    {
        const CByteRun x = RunAt(m_a, a, m_runA), y = RunAt(m_b, b, m_runB);
        const std::size_t start = std::max(x.nFrom + y.nTo, y.nFrom + x.nTo) - y.nTo;
        Consider(start, start + y.nTo - x.nTo, kSlack);
        Consider(a, b, kSlack);
        return;
    }
    Consider(a, b, kReach);
}

// A realignment's equal stretch at (a, b): moved back to where its equal bytes begin (a kept stretch lies
// fewer than kStep bytes past it), measured once for its diagonal, and kept when it is a realignment
// within reach of the nearest.
void CNearestRealignment::Consider(std::size_t a, std::size_t b, std::size_t reach)
{
    for (std::size_t k = 0; k < kStep && a > 0 && b > 0 && m_a.pData[a - 1] == m_b.pData[b - 1]; ++k)
    {
        --a;
        --b;
    }
    CCandidate c{a, b};
    // One candidate a diagonal, the nearest: its run holds those of the others.
    const auto same =
        std::find_if(m_arrCandidates.begin(), m_arrCandidates.end(),
                     [a, b](const CCandidate& kept) { return kept.nSecond - kept.nFirst == b - a; });
    if (same != m_arrCandidates.end() && same->Max() <= c.Max())
        return;
    if (c.Max() > m_nWindow || (!m_arrCandidates.empty() && c.Max() > m_nNearest + reach))
        return;
    const std::size_t room = std::min(m_a.nSize - a, m_b.nSize - b);
    c.nRun = FindDifference(m_a.pData + a, m_b.pData + b, room);
    m_nLooked += c.nRun;
    const bool bToBothEnds = m_a.bEnds && m_b.bEnds && a + c.nRun == m_a.nSize && b + c.nRun == m_b.nSize;
    if (c.nRun < kAlignMatch && !bToBothEnds)
        return;
    c.bCut = (a + c.nRun == m_a.nSize && !m_a.bEnds) || (b + c.nRun == m_b.nSize && !m_b.bEnds);
    if (same != m_arrCandidates.end())
        *same = c;
    else
        m_arrCandidates.push_back(c);
    m_nNearest = std::min(m_nNearest, c.Max());
}

void CNearestRealignment::KeepUpTo(std::size_t to)
{
    if (to - std::min({to, m_nKeptFirst, m_nKeptSecond}) >= kThreadRound && m_threads.Threads() > 1)
        m_threads.Run(
            2, [this, to](std::size_t side)
            { side == 0 ? Keep(m_a, m_first, m_nKeptFirst, to) : Keep(m_b, m_second, m_nKeptSecond, to); });
    else
    {
        Keep(m_a, m_first, m_nKeptFirst, to);
        Keep(m_b, m_second, m_nKeptSecond, to);
    }
}

// The slots of a batch of stretches are fetched into the caches together before they are kept, in order.
// A stretch that the span does not hold whole yet is kept by a later walk over more bytes.
void CNearestRealignment::Keep(const CAlignSpan& span, CTable& table, std::size_t& kept, std::size_t to)
{
    to = std::min(to, span.nSize < kHashed ? 0 : span.nSize - kHashed + 1);
    std::uint64_t hashes[kKeepBatch];
    while (kept < to)
    {
        const std::size_t count = std::min(kKeepBatch, (to - kept + kStep - 1) / kStep);
        for (std::size_t i = 0; i < count; ++i)
        {
            hashes[i] = CRolling(span, kept + i * kStep).Mixed();
            table.Prefetch(hashes[i]);
        }
        for (std::size_t i = 0; i < count; ++i, kept += kStep)
            table.Keep(hashes[i], kept);
    }
}

// A long round is cut into a part for each thread; the parts' hits are met in order. A part whose hits
// were cut short ends the round there.
std::size_t CNearestRealignment::WalkRound(std::size_t s, std::size_t to, std::size_t& last)
{
    const std::size_t parts = std::clamp<std::size_t>((to - s) / kThreadRound, 1, m_threads.Threads());
    if (m_arrHits.size() < parts)
        m_arrHits.resize(parts);
    std::vector<std::size_t> reached(parts);
    const auto start = [s, to, parts](std::size_t part) { return s + (to - s) * part / parts; };
    const auto find = [&](std::size_t part)
    { reached[part] = FindHits(start(part), start(part + 1), m_arrHits[part]); };
    if (parts == 1)
        find(0);
    else
        m_threads.Run(parts, find);
    for (std::size_t part = 0; part < parts; ++part)
    {
        s = Meet(m_arrHits[part], s, reached[part], last);
        if (s != start(part + 1))
            break;
    }
    return s;
}

// The tables hold the stretches kept up to the round's end; a walk one offset at a time would have kept
// those up to the offset it looks up only, so a stretch kept further on is no hit yet (the tables keep
// the first offset of equal stretches, so an earlier one is the same hit).
std::size_t CNearestRealignment::FindHits(std::size_t s, std::size_t to, std::vector<CHit>& hits) const
{
    hits.clear();
    CRolling hashA(m_a, s), hashB(m_b, s);
    for (; s < to; ++s)
    {
        const bool bA = hashA.Has(s), bB = hashB.Has(s);
        if (!bA && !bB)
            return to;
        if (hits.size() + 3 > kMaxHits)
            return s;
        const auto step = static_cast<std::uint32_t>(s);
        // The diagonal the walk came on is tried as such: the tables keep the first of equal stretches only.
        if ((s - m_nFrom) % kStep == 0 && bA && bB && hashA.Mixed() == hashB.Mixed())
            hits.push_back({step, step, step});
        if (bA)
            if (const std::optional<std::size_t> b = m_second.Find(hashA.Mixed()); b && *b <= s)
                hits.push_back({step, step, static_cast<std::uint32_t>(*b)});
        if (bB)
            if (const std::optional<std::size_t> a = m_first.Find(hashB.Mixed()); a && *a <= s)
                hits.push_back({step, static_cast<std::uint32_t>(*a), step});
        if (bA && hashA.Has(s + 1))
            hashA.Roll(s);
        if (bB && hashB.Has(s + 1))
            hashB.Roll(s);
    }
    return to;
}

// The walk stops 127 offsets past the nearest candidate; offsets without hits change nothing and are
// passed over at once.
std::size_t CNearestRealignment::Meet(const std::vector<CHit>& hits, std::size_t s, std::size_t to,
                                      std::size_t& last)
{
    auto hit = hits.begin();
    while (s < to && s <= last)
    {
        for (; hit != hits.end() && hit->nStep == s; ++hit)
        {
            m_nQuietTo = m_bMetHit ? m_nQuietTo : s;
            m_bMetHit = true;
            Offer(hit->nFirst, hit->nSecond);
        }
        if (!m_arrCandidates.empty())
            last = std::min(last, m_nNearest + kReach + kStep - 1);
        ++s;
        if (s <= last)
            s = std::min({hit != hits.end() ? std::size_t{hit->nStep} : to, to, last + 1});
    }
    return s;
}

CNearestRealignment::CResult CNearestRealignment::Find(const CAlignSpan& first, const CAlignSpan& second,
                                                       std::size_t window, std::size_t from, bool bGoesOn)
{
    m_a = first;
    m_b = second;
    m_nWindow = window;
    m_nSkew = static_cast<std::int64_t>(second.nRest) - static_cast<std::int64_t>(first.nRest);
    m_arrCandidates.clear();
    m_nNearest = SIZE_MAX;
    m_runA = m_runB = {};
    // A realignment's first kept stretch lies up to kStep - 1 bytes past its start.
    std::size_t last = std::min(window + kStep - 1, std::max(first.nSize, second.nSize));
    // Both ranges ending in the bytes given: they realign at the latest where their common ends begin.
    if (first.bEnds && second.bEnds)
    {
        std::size_t t = 0;
        while (t < first.nSize && t < second.nSize &&
               first.pData[first.nSize - 1 - t] == second.pData[second.nSize - 1 - t])
            ++t;
        m_nLooked += t;
        const CCandidate ends{first.nSize - t, second.nSize - t, t, false};
        if (ends.Max() <= window)
        {
            m_arrCandidates.push_back(ends);
            m_nNearest = ends.Max();
        }
    }
    // Before its first hit a walk keeps stretches only, the same ones over the same bytes; a candidate
    // from the start would narrow it after its first offset already. A look-ahead's searches reuse the
    // tables: after them the walk starts again.
    std::size_t s = from;
    if (bGoesOn && m_bGoesOn && from == m_nFrom && m_arrCandidates.empty())
        s = m_nQuietTo;
    else
    {
        m_first.Clear();
        m_second.Clear();
        m_nFrom = m_nKeptFirst = m_nKeptSecond = from;
    }
    m_bMetHit = false;
    for (std::size_t round = kFirstRound; s <= last;)
    {
        const std::size_t to =
            round > kLongRound && m_threads.Threads() > 1 ? last + 1 : std::min(last + 1, s + round);
        KeepUpTo(to);
        const std::size_t before = s;
        s = WalkRound(s, to, last);
        // Hits cut short: the rounds grow again from what was met.
        round = s < to ? std::max(kFirstRound, s - before) : 2 * round;
    }
    m_nLooked += s - from;
    m_nQuietTo = m_bMetHit ? m_nQuietTo : s;
    m_bGoesOn = !m_bLooking;
    CResult result;
    const std::size_t walked = std::min(window, std::max(first.nSize, second.nSize));
    result.bUncertain = (!first.bEnds || !second.bEnds) &&
                        (m_arrCandidates.empty() || m_nNearest + kReach + kStep - 1 > walked);
    if (m_arrCandidates.empty())
        return result;
    const std::vector<std::size_t> rivals = Rivals(result.bUncertain);
    if (rivals.size() > 1 && rivals.size() <= kMostAhead && !m_bLooking)
        LookAhead(rivals);
    const CCandidate* best = nullptr;
    for (const std::size_t k : rivals)
        if (!best || Better(m_arrCandidates[k], *best))
            best = &m_arrCandidates[k];
    result.found = CRealignment{best->nFirst, best->nSecond};
    result.way = best->way;
    result.nLeast = best->nLeast;
    result.nRivals = rivals.size();
    return result;
}

// The candidates that compete, their costs found: of those within kSlack of the nearest, the ones with
// the longest run; and those within kReach of the nearest whose runs are no shorter and begin no later
// than where the nearest one's run ends, in both files. bUncertain is set when two runs within kSlack are
// cut by the end of the bytes given (which is longer is not known).
std::vector<std::size_t> CNearestRealignment::Rivals(bool& bUncertain)
{
    const CCandidate nearest = *std::min_element(
        m_arrCandidates.begin(), m_arrCandidates.end(),
        [](const CCandidate& x, const CCandidate& y)
        { return std::tuple(x.Max(), ~x.nRun, x.nFirst) < std::tuple(y.Max(), ~y.nRun, y.nFirst); });
    const auto near = [&nearest](const CCandidate& c) { return c.Max() <= nearest.Max() + kSlack; };
    std::size_t longest = 0, cut = 0;
    for (const CCandidate& c : m_arrCandidates)
        if (near(c))
        {
            longest = std::max(longest, c.nRun);
            cut += c.bCut;
        }
    std::vector<std::size_t> rivals;
    for (std::size_t k = 0; k < m_arrCandidates.size(); ++k)
    {
        CCandidate& c = m_arrCandidates[k];
        const bool bGoesOn = c.Max() <= nearest.Max() + kReach && c.nRun >= longest &&
                             c.nFirst <= nearest.nFirst + nearest.nRun &&
                             c.nSecond <= nearest.nSecond + nearest.nRun;
        if (near(c) ? c.nRun == longest : bGoesOn)
        {
            Cost(c);
            rivals.push_back(k);
            bUncertain = bUncertain || (c.bCut && near(c) && cut > 1);
        }
    }
    return rivals;
}

// Each rival's way on past the next difference (see Ahead). The searches there reuse the search's state
// and its candidates' list, which are put back after them.
void CNearestRealignment::LookAhead(const std::vector<std::size_t>& rivals)
{
    std::vector<CCandidate> candidates = m_arrCandidates;
    const CAlignSpan first = m_a, second = m_b;
    const std::size_t window = m_nWindow;
    const std::int64_t skew = m_nSkew;
    m_bLooking = true;
    for (const std::size_t k : rivals)
        candidates[k].nAhead = Ahead(candidates[k], first, second, window);
    m_bLooking = false;
    m_a = first;
    m_b = second;
    m_nWindow = window;
    m_nSkew = skew;
    m_arrCandidates = std::move(candidates);
}
