#pragma once

#include "compare/CWorkerGroup.h"
#include "compare/GapPlace.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Bytes that must run equal for two files to realign (when they do not run to both ends).
inline constexpr std::size_t kAlignMatch = 64;

// Offset nFirst of the first file and nSecond of the second, counted from where the files were found to
// differ, from which they run equal again. Offsets that are equal mean that the files need no shift there.
struct CRealignment
{
    std::uint64_t nFirst = 0;
    std::uint64_t nSecond = 0;
};

// The bytes of one file from a difference on, as far as they are in memory; bEnds: they reach the end of
// the compared range; nRest: the bytes from pData to the end of the compared range (at least nSize).
struct CAlignSpan
{
    const std::uint8_t* pData = nullptr;
    std::size_t nSize = 0;
    bool bEnds = false;
    std::uint64_t nRest = 0;
};

// Where two stretches that differ at their first bytes run together again: the one search of the aligned
// comparison at each difference and of Find Shift at the difference it starts from. A realignment (a, b)
// is offset a of the first and b of the second from which kAlignMatch bytes are equal, or from which both
// run equal to the ends of their ranges; reaching it costs at most max(a, b) discrepancies and gap bytes.
// The one found is the nearest, in this order:
// - the rivals: of those whose max(a, b) lies within 32 of the smallest, the ones with the longest equal
//   run from there (so that an edit inside runs of repeated bytes takes the diagonal that goes on past
//   them); and those within 96 of the smallest whose runs are no shorter and begin no later than the
//   nearest one's run ends, in both files (in repeated bytes the same stretch a period away, which the
//   rest of the files may need: a removal of k bytes from a pattern of p is as well an insertion of p - k);
// - with 2 to 32 rivals, each one's way on past the next difference: the cost of reaching it plus the
//   least cost (below) of the realignment that a search from where its run ends finds there, from 32 equal
//   bytes before that and over at most 1024 offsets, without looking further ahead (a run to the end of
//   the bytes given, or nothing found there, counts its own least cost). What is right in repeated bytes
//   often shows only at the next difference; beyond 32 rivals (one diagonal each, as inside long runs of
//   one byte) this is not looked at, which bounds the work of a search;
// - the least cost that the whole comparison can come to from there, the cost of reaching it plus
//   |(b - a) - (rest2 - rest1)| (a diagonal that leaves the ranges' rests of unequal length must pay for
//   that with a gap later on);
// - the smallest max(a, b), the smallest gap |b - a| (a substitution before a gap), and a gap in the
//   second file before one in the first.
//
// Each file's 32-byte stretches at every 32nd offset from from are kept by rolling hash in a table
// (the first offset of equal ones), every offset of the other file is looked up, the diagonal a = b is
// tried at the kept offsets, and every hit is checked byte by byte and moved back along its diagonal to
// where its equal bytes begin. Any equal run of kAlignMatch bytes holds a kept stretch within 32 bytes of
// its start, so the walk goes on 31 offsets past the window (every realignment with max(a, b) <= window
// is seen; none further is taken) and stops 127 offsets past the nearest realignment found (96 for the
// rivals further on, 31 for the step): time linear in the offsets walked, memory linear in the largest
// window. The tables keep one offset of equal stretches, so in repeated bytes some diagonals go unseen:
// inside runs of one repeated byte the diagonal that pairs the two runs' ends is tried as well, and
// diagonals further than 32 from the nearest are not (there the run's end decides). A hit is always
// checked.
//
// The offsets are walked in rounds that double from a few hundred: a round first keeps its stretches
// (each file's on a thread of its own once the round is long), then looks up every offset of it in the
// tables (split among nThreads threads once the round is long, each collecting the hits of its part),
// then offers the hits in the order of their offsets, as a walk one offset at a time would meet them,
// and ends the search where that walk would. So the answer, and Looked, are the same at every number of
// threads. The threads are kept from one Find to the next and joined by the destructor; they only hash
// and look up between a Find's call and its return.
class CNearestRealignment
{
public:
    // The search for windows of up to maxWindow offsets (its tables are made once), on nThreads threads.
    explicit CNearestRealignment(std::size_t maxWindow, unsigned nThreads = 1);

    struct CResult
    {
        std::optional<CRealignment> found; // empty: none with max(a, b) <= window in the bytes given
        // More bytes could change the answer: the runs that decided it, or the walk, reached the end of
        // the bytes given before the end of a range.
        bool bUncertain = false;
        CGapPlace way;            // the way to the realignment found: where its gap goes, and the cost
        std::uint64_t nLeast = 0; // that cost and the gap its diagonal owes the ranges' ends
        std::size_t nRivals = 0;  // the candidates that competed (more than one: the bytes are ambiguous)
    };
    // Searches the offsets from to window of both spans (window at most maxWindow), the bytes before from
    // being equal ones that a realignment may reach back into (from at most 32, and below window). Pure but
    // for the tables.
    // bGoesOn: the spans start where the last Find's did, from the same from, and hold its bytes and more
    // (a wider window over the same ranges); the walk then takes up where the last one met its first hit,
    // or ended, which gives the answer a walk from from would give.
    CResult Find(const CAlignSpan& first, const CAlignSpan& second, std::size_t window, std::size_t from = 0,
                 bool bGoesOn = false);

    // The bytes all searches so far looked at: the offsets walked and the bytes compared at hits, so that
    // a test can bound the work of a walk without timing it.
    std::uint64_t Looked() const { return m_nLooked; }

private:
    struct CCandidate
    {
        std::size_t nFirst = 0;
        std::size_t nSecond = 0;
        std::size_t nRun = 0;     // equal bytes from the offsets on, within the spans
        bool bCut = false;        // the run reached the end of a span that is not the end of its range
        CGapPlace way{};          // the way there (see PlaceGap)
        std::uint64_t nLeast = 0; // the least cost of the comparison from here (see Better)
        std::uint64_t nAhead = 0; // the cost of the way on past the next difference, when looked at

        std::size_t Max() const { return nFirst > nSecond ? nFirst : nSecond; }
    };
    // One file's kept stretches: open addressing by hash (0 marks a free slot), cleared by freeing only
    // the slots that were used. A bit filter in front, small enough for the caches, answers most lookups
    // of stretches that are not kept without touching the slots.
    class CTable
    {
    public:
        explicit CTable(std::size_t count);
        void Clear();
        void Keep(std::uint64_t hash, std::size_t offset);
        // Asks the caches for the places that Keep(hash) will touch.
        void Prefetch(std::uint64_t hash) const;
        std::optional<std::size_t> Find(std::uint64_t hash) const;

    private:
        std::size_t Home(std::uint64_t hash) const;
        std::uint64_t& FilterWord(std::uint64_t hash) { return m_arrFilter[(hash & m_nFilterMask) / 64]; }
        std::uint64_t FilterWord(std::uint64_t hash) const
        {
            return m_arrFilter[(hash & m_nFilterMask) / 64];
        }
        static std::uint64_t FilterBit(std::uint64_t hash) { return std::uint64_t{1} << (hash % 64); }
        std::vector<std::uint64_t> m_arrHashes;
        std::vector<std::uint32_t> m_arrOffsets;
        std::vector<std::uint32_t> m_arrUsed;
        std::size_t m_nMask;
        std::vector<std::uint64_t> m_arrFilter;
        std::size_t m_nFilterMask;
    };

    // A lookup's hit at offset nStep of the walk: the stretches at nFirst and nSecond hash alike.
    struct CHit
    {
        std::uint32_t nStep = 0;
        std::uint32_t nFirst = 0;
        std::uint32_t nSecond = 0;
    };

    // Bytes [nFrom, nTo) of a span, all of one value.
    struct CByteRun
    {
        std::size_t nFrom = 0;
        std::size_t nTo = 0;
    };
    // Keeps both spans' stretches at the kept offsets below to.
    void KeepUpTo(std::size_t to);
    // Keeps a span's stretches at the kept offsets [kept, to) in its table; kept becomes the first offset
    // not kept.
    static void Keep(const CAlignSpan& span, CTable& table, std::size_t& kept, std::size_t to);
    // Walks the offsets [s, to) as one round, narrowing last as candidates come; the offset reached.
    std::size_t WalkRound(std::size_t s, std::size_t to, std::size_t& last);
    // The hits of the offsets [s, to), in order, with the tables as kept up to to: the offset up to
    // which they are all there (to, or less when kMaxHits would be passed). Reads only: any thread.
    std::size_t FindHits(std::size_t s, std::size_t to, std::vector<CHit>& hits) const;
    // Offers the hits of the offsets [s, to) as the walk meets them; the offset reached (to, or the one
    // past last where the walk ends).
    std::size_t Meet(const std::vector<CHit>& hits, std::size_t s, std::size_t to, std::size_t& last);
    // The run of the byte at at, from known when it holds at (known becomes the run).
    CByteRun RunAt(const CAlignSpan& span, std::size_t at, CByteRun& known);
    void Offer(std::size_t a, std::size_t b);
    // Keeps the realignment at (a, b) when its max(a, b) lies within reach of the nearest.
    void Consider(std::size_t a, std::size_t b, std::size_t reach);
    static bool Better(const CCandidate& x, const CCandidate& than);
    // The way to c, and c's least cost: that way and the gap its diagonal owes the ranges' ends.
    void Cost(CCandidate& c);
    std::vector<std::size_t> Rivals(bool& bUncertain);
    void LookAhead(const std::vector<std::size_t>& rivals);
    // c's way on past the next difference, in the spans and window of the search c comes from.
    std::uint64_t Ahead(const CCandidate& c, const CAlignSpan& first, const CAlignSpan& second,
                        std::size_t window);

    CTable m_first;
    CTable m_second;
    CAlignSpan m_a;
    CAlignSpan m_b;
    CByteRun m_runA; // the last runs found in each span
    CByteRun m_runB;
    std::size_t m_nWindow = 0;
    std::size_t m_nFrom = 0;
    std::size_t m_nKeptFirst = 0; // each table's first offset whose stretch is not kept yet
    std::size_t m_nKeptSecond = 0;
    std::size_t m_nQuietTo = 0; // where the last walk met its first hit, or ended
    bool m_bMetHit = false;
    bool m_bGoesOn = false; // the tables and m_nQuietTo are the last Find's walk's (no look-ahead since)
    std::vector<std::vector<CHit>> m_arrHits; // each thread's hits of a round
    std::int64_t m_nSkew = 0;                 // rest2 - rest1: the diagonal on which both ranges end together
    std::vector<CCandidate> m_arrCandidates;  // one a diagonal, within reach of the nearest
    std::size_t m_nNearest = 0;               // the smallest max(a, b) of the candidates
    bool m_bLooking = false;                  // a search made to look ahead, which looks no further
    std::uint64_t m_nLooked = 0;
    CWorkerGroup m_threads; // last: its threads end before the rest goes
};
