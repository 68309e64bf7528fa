#pragma once

#include "compare/CBlockProfile.h"
#include "compare/CDiscrepancy.h"
#include "compare/CExactAlignment.h"
#include "compare/CHistogramLayout.h"
#include "compare/CNearestRealignment.h"
#include "compare/CRangeWindow.h"
#include "compare/ESide.h"
#include "platform/CReadFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct CBlockScan;
struct CScanSource;

// The two ranges an aligned walk compares, each from its start for its own length, and how.
struct CAlignedSource
{
    const CReadFile* pFirst = nullptr;
    const CReadFile* pSecond = nullptr;
    std::uint64_t nFirstStart = 0;
    std::uint64_t nFirstLength = 0;
    std::uint64_t nSecondStart = 0;
    std::uint64_t nSecondLength = 0;
    std::size_t nWindow = 1 << 20; // the largest max(a, b) a realignment search looks at
    unsigned nThreads = 1;         // the threads that search and that scan long stretches
    // The positions compared one by one are handed over as their blocks' profiles (Counted), placed in
    // histogram, not as discrepancies: for a run that only counts them.
    bool bCountPlain = false;
    CHistogramLayout histogram{};
};

// Positions compared one by one that a counting walk hands over counted: from offset nFirst of the
// first range on, the profiles of their blocks in order (their stats' lengths add up to their count).
struct CPlainPiece
{
    std::uint64_t nFirst = 0;
    std::vector<CBlockProfile> arrProfiles;
};

enum class EWalkStep
{
    Going,   // more to come
    Done,    // both ranges are accounted for
    Stopped, // onWait gave up while a scan was awaited
    Failed   // a read failed or came short, or there was no memory for a scan (FailedSide, NoMemory)
};

// An aligned comparison: walks both ranges from their starts and accounts for every byte of both, in
// order, as equal (not listed), a discrepancy (a byte of each file at a position the walk pairs, the bytes
// different: a record as a plain comparison makes, with each file's own address) or a gap (bytes that
// only one file holds: one record, EGap saying which, its address in that file, the address where the
// other continues and its length). Applying the entries to the first range gives the second.
//
// From a pair of positions the walk runs along the equal bytes; at a difference it searches the nearest
// realignment (CNearestRealignment) with both offsets within the window, and reaches it with discrepancies
// on the diagonal and one gap of |b - a| bytes. The search starts up to 32 equal bytes before the
// difference, and the gap takes the place among the min(a, b) paired positions from there that leaves the
// fewest discrepancies, the earliest of equally good ones: where equal bytes could go on either side of a
// gap, the gap goes before those 32 bytes at most, after any earlier ones (so an insertion into a long run
// of equal bytes stands 32 bytes before the run's end); the search has found that place (its way). So a
// random substitution stays a run of discrepancies, an insertion or a removal is one gap, and edits that
// lie further apart than kAlignMatch bytes cost no more than they changed, but in repeated bytes, where
// what was right can show only at the next edits but one (the search looks past the next difference
// only). Where the search had rival realignments to choose from (repeated bytes) and both ranges end
// within 64 KiB, the walk instead aligns the rest exactly (CExactAlignment), at a cost of at most 1024 or
// the window; past those bounds, or once all exact alignments so far took more than 16 steps for each
// byte walked in both ranges plus 16 Mi, the search's choice is taken. Inside a run of repeated bytes longer
// than the window the runs that would tell an insertion from a substitution both reach past the bytes
// searched: the smaller gap is taken, and a shift it missed is one more gap where the run ends. Where nothing
// realigns within the window, positions are compared one by one as in a plain comparison, as many as the
// window or as were compared so since the last realignment (at most 256 MiB), and the search starts again at
// the first difference after them: on files that do not realign the searches take a small part of the time,
// and what is compared one by one past a realignment stays below what was before it. A counting walk has
// those positions scanned by a CScanPool of nThreads that only counts, in pieces of at most 32 MiB a thread.
// When one range ends, the rest of the other is a gap.
//
// Time linear in the ranges' lengths (each search walks at most window offsets and is made once per
// difference it settles, or once per window of positions compared one by one); memory about
// 2 x (window + 2 MiB) for the bytes plus 56 bytes for every 32 of the window for the search's two tables
// (about 3.75 times the window and 4 MiB in all), and up to 4 MiB for the exact alignment's table. Equal
// stretches longer than 8 MiB are scanned by a CScanPool of nThreads in probes as long as the stretch so
// far (at most 256 MiB), so that what is read past a difference stays below what was equal before it.
// One thread: the caller's; the pools' workers only read and scan, and are joined inside Step; the
// search's threads only hash and look up inside a search, and are joined when the walk is destroyed.
class CAlignedWalk
{
public:
    // Throws std::bad_alloc when its buffers cannot be had.
    explicit CAlignedWalk(const CAlignedSource& source);

    // Walks on until about one piece of work is done (a buffer's worth of equal bytes, a search, a probe,
    // a buffer's worth of positions compared one by one, a piece of them counted) or out holds cap
    // entries (at least 1), appending the entries found to out. onWait is called while a scan pool's
    // block is awaited; true gives up.
    EWalkStep Step(std::vector<CDiscrepancy>& out, std::size_t cap, const std::function<bool()>& onWait);
    // With bCountPlain: the positions compared one by one that the last Step ended with, after its entries
    // (valid until the next Step).
    const std::optional<CPlainPiece>& Counted() const { return m_counted; }

    // The offsets, from each range's start, of the first bytes not yet accounted for.
    std::uint64_t FirstDone() const { return m_nFirst; }
    std::uint64_t SecondDone() const { return m_nSecond; }
    std::optional<ESide> FailedSide() const { return m_failedSide; }
    bool NoMemory() const { return m_bNoMemory; }
    // The bytes the realignment searches looked at so far (see CNearestRealignment::Looked).
    std::uint64_t Searched() const { return m_search.Looked() + m_exact.Looked(); }

private:
    bool Search();
    bool SearchHere(std::size_t from);
    void Realign(const CRealignment& found, std::size_t place);
    // The way through ambiguous bytes from the walk's offsets, loaded, aligned exactly (see
    // CExactAlignment); false when that was out of bounds.
    bool AlignExactly();
    bool Moving() const { return m_nMove < m_arrMoves.size(); }
    void EmitPairs(std::uint64_t& nPairs, std::vector<CDiscrepancy>& out, std::size_t cap);
    void EmitGap(EGap eGap, std::uint64_t nLength, std::vector<CDiscrepancy>& out);
    EWalkStep Probe(const std::function<bool()>& onWait);
    // Counts the next positions to compare one by one, a piece of them, into m_counted.
    EWalkStep CountPlain(const std::function<bool()>& onWait);
    // Scans the blocks of source with a pool of nThreads in order, handing each scan to take until it
    // returns false or the blocks end; Stopped, or Failed with FailedSide or NoMemory set, when they
    // did. The walk's windows forget their bytes: the walk moves on past what the pool read.
    EWalkStep ScanAhead(const CScanSource& source, const std::function<bool()>& onWait,
                        const std::function<bool(CBlockScan&)>& take);
    // Compares m_nPlainLeft positions one by one; false (FailedSide) when a read failed.
    bool EmitPlain(std::vector<CDiscrepancy>& out, std::size_t cap);
    // Loads count bytes of both ranges from the walk's offsets on; false (FailedSide) when a read failed.
    bool Load(std::size_t count);

    CAlignedSource m_source;
    CRangeWindow m_first;
    CRangeWindow m_second;
    CNearestRealignment m_search;
    std::uint64_t m_nFirst = 0;
    std::uint64_t m_nSecond = 0;
    std::uint64_t m_nPlainLeft = 0; // positions still to compare one by one
    std::uint64_t m_nUnrelated = 0; // positions compared one by one since the last realignment
    std::uint64_t m_nStretch = 0;   // equal bytes since the last difference
    std::optional<CPlainPiece> m_counted;
    CExactAlignment m_exact;
    std::vector<CAlignMove> m_arrMoves; // the way from a difference on, walked from m_nMove
    std::size_t m_nMove = 0;
    std::optional<ESide> m_failedSide;
    bool m_bNoMemory = false;
};
