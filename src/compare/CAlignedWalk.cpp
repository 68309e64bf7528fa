#include "compare/CAlignedWalk.h"

#include "compare/ByteScan.h"
#include "compare/CScanPool.h"

#include <algorithm>

namespace
{
// Bytes read at a time past the window, and the first window a search tries (grown fourfold up to the
// whole window while more bytes could change its answer).
constexpr std::size_t kReadPiece = 2 << 20;
constexpr std::size_t kFirstSearch = 64 << 10;
// Equal bytes before a difference that a gap may still take: where the first bytes of an insertion or a
// removal happen to equal those before it, the realignment lies a little behind the difference.
constexpr std::uint64_t kLookBack = 32;
// Equal stretches longer than this go to the scan pool, in probes of at most kMaxProbe bytes.
constexpr std::uint64_t kProbeFrom = 8 << 20;
constexpr std::uint64_t kMaxProbe = 256 << 20;
// The most positions compared one by one between two searches, and the most a counting walk counts in
// one step for each thread.
constexpr std::uint64_t kMaxPlain = 256 << 20;
constexpr std::uint64_t kCountPiece = 32 << 20;
// The most bytes of each file that an exact alignment through ambiguous bytes looks at, and the work
// all of them may take: kExactShare for each byte walked past and kExactFree (so the walk stays linear
// where every alignment would keep little).
constexpr std::size_t kExactStretch = 64 << 10;
constexpr std::uint64_t kExactShare = 16;
constexpr std::uint64_t kExactFree = 2 * CExactAlignment::kMostWork;

std::size_t Capacity(std::size_t window)
{
    return window + kAlignMatch + kLookBack + kReadPiece + 2 * CAlignedBuffer::kAlignment;
}
} // namespace

CAlignedWalk::CAlignedWalk(const CAlignedSource& source)
    : m_source(source),
      m_first(*source.pFirst, source.nFirstStart, source.nFirstLength, Capacity(source.nWindow)),
      m_second(*source.pSecond, source.nSecondStart, source.nSecondLength, Capacity(source.nWindow)),
      m_search(source.nWindow, source.nThreads)
{
}

bool CAlignedWalk::Load(std::size_t count)
{
    if (!m_first.Load(m_nFirst, count, m_nFirst))
        m_failedSide = kFirstSide;
    else if (!m_second.Load(m_nSecond, count, m_nSecond))
        m_failedSide = kSecondSide;
    return !m_failedSide;
}

EWalkStep CAlignedWalk::Step(std::vector<CDiscrepancy>& out, std::size_t cap,
                             const std::function<bool()>& onWait)
{
    const std::uint64_t n1 = m_source.nFirstLength, n2 = m_source.nSecondLength;
    m_counted.reset();
    while (out.size() < cap)
    {
        if (m_nPlainLeft != 0 && m_source.bCountPlain)
            return CountPlain(onWait);
        if (m_nPlainLeft != 0)
        {
            if (!EmitPlain(out, cap))
                return EWalkStep::Failed;
            continue;
        }
        if (Moving())
        {
            CAlignMove& move = m_arrMoves[m_nMove];
            if (move.eGap == EGap::None)
                EmitPairs(move.nLength, out, cap);
            else
            {
                EmitGap(move.eGap, move.nLength, out);
                move.nLength = 0;
            }
            m_nMove += move.nLength == 0;
            continue;
        }
        if (m_nFirst == n1 || m_nSecond == n2)
        {
            if (m_nFirst < n1)
                EmitGap(EGap::InFirst, n1 - m_nFirst, out);
            else if (m_nSecond < n2)
                EmitGap(EGap::InSecond, n2 - m_nSecond, out);
            return EWalkStep::Done;
        }
        if (m_nStretch >= kProbeFrom && m_source.nThreads > 1)
            return Probe(onWait);
        if (!Load(1))
            return EWalkStep::Failed;
        const std::size_t count = std::min(m_first.Available(m_nFirst), m_second.Available(m_nSecond));
        const std::size_t equal = FindDifference(m_first.At(m_nFirst), m_second.At(m_nSecond), count);
        m_nFirst += equal;
        m_nSecond += equal;
        m_nStretch += equal;
        if (equal == count)
            return EWalkStep::Going;
        if (m_nStretch >= kAlignMatch)
            m_nUnrelated = 0;
        const bool bSearched = Search();
        m_nStretch = 0;
        if (!bSearched)
            return EWalkStep::Failed;
        if (Moving())
        {
            m_nUnrelated = 0;
            continue;
        }
        m_nPlainLeft = std::min({std::max<std::uint64_t>(m_source.nWindow, m_nUnrelated), kMaxPlain,
                                 n1 - m_nFirst, n2 - m_nSecond});
    }
    return EWalkStep::Going;
}

bool CAlignedWalk::EmitPlain(std::vector<CDiscrepancy>& out, std::size_t cap)
{
    while (m_nPlainLeft != 0 && out.size() < cap)
    {
        if (!Load(1))
            return false;
        std::uint64_t left = std::min<std::uint64_t>(
            {m_first.Available(m_nFirst), m_second.Available(m_nSecond), m_nPlainLeft});
        const std::uint64_t count = left;
        EmitPairs(left, out, cap);
        m_nPlainLeft -= count - left;
        m_nUnrelated += count - left;
    }
    return true;
}

// The blocks are scanned where they are read, in parallel as in a plain count; their profiles are the
// ones the bytes give, so the histogram does not depend on how the positions were cut.
EWalkStep CAlignedWalk::CountPlain(const std::function<bool()>& onWait)
{
    const std::uint64_t length = std::min({m_nPlainLeft, kCountPiece * m_source.nThreads, kMaxPlain});
    const CHistogramLayout layout{m_source.nFirstStart + m_nFirst, m_source.nSecondStart + m_nSecond, length};
    const CScanSource source{m_source.pFirst, m_source.pSecond, false, true, layout, m_source.histogram};
    m_counted = CPlainPiece{m_nFirst, {}};
    std::uint64_t scanned = 0;
    const EWalkStep step = ScanAhead(source, onWait,
                                     [this, &scanned](CBlockScan& scan)
                                     {
                                         scanned += scan.nScanned;
                                         m_counted->arrProfiles.push_back(std::move(scan.profile));
                                         return true;
                                     });
    m_nFirst += scanned;
    m_nSecond += scanned;
    m_nPlainLeft -= scanned;
    m_nUnrelated += scanned;
    return step;
}

// Searches from up to kLookBack equal bytes before the difference, and tries windows growing from
// kFirstSearch while the bytes beyond could change the answer. Nothing found, the walk stays at the
// difference.
bool CAlignedWalk::Search()
{
    const std::uint64_t back = std::min<std::uint64_t>({kLookBack, m_nStretch, m_source.nWindow / 2});
    m_nFirst -= back;
    m_nSecond -= back;
    if (!SearchHere(static_cast<std::size_t>(back)))
        return false;
    if (!Moving())
    {
        m_nFirst += back;
        m_nSecond += back;
    }
    return true;
}

bool CAlignedWalk::SearchHere(std::size_t from)
{
    const std::uint64_t rest1 = m_source.nFirstLength - m_nFirst, rest2 = m_source.nSecondLength - m_nSecond;
    bool bGoesOn = false;
    for (std::size_t window = std::min(kFirstSearch, m_source.nWindow);;
         window = std::min(m_source.nWindow, 4 * window), bGoesOn = true)
    {
        const std::size_t want = window + kAlignMatch;
        if (!Load(want))
            return false;
        const CAlignSpan a{m_first.At(m_nFirst),
                           static_cast<std::size_t>(std::min<std::uint64_t>(rest1, want)), rest1 <= want,
                           rest1};
        const CAlignSpan b{m_second.At(m_nSecond),
                           static_cast<std::size_t>(std::min<std::uint64_t>(rest2, want)), rest2 <= want,
                           rest2};
        const CNearestRealignment::CResult result = m_search.Find(a, b, window, from, bGoesOn);
        const bool bWhole = a.bEnds && b.bEnds && window >= std::max(rest1, rest2);
        if ((result.found && !result.bUncertain) || window >= m_source.nWindow || bWhole)
        {
            if (result.found && result.nRivals > 1)
            {
                if (!Load(kExactStretch))
                    return false;
                if (AlignExactly())
                    return true;
            }
            if (result.found)
                Realign(*result.found, result.way.nPlace);
            return true;
        }
    }
}

// The way to the realignment found, its gap place as the search found it (see PlaceGap).
void CAlignedWalk::Realign(const CRealignment& found, std::size_t place)
{
    const std::size_t a = static_cast<std::size_t>(found.nFirst), b = static_cast<std::size_t>(found.nSecond);
    const std::size_t paired = std::min(a, b), gap = std::max(a, b) - paired;
    m_arrMoves.clear();
    m_nMove = 0;
    for (const CAlignMove move :
         {CAlignMove{EGap::None, place}, CAlignMove{a > b ? EGap::InFirst : EGap::InSecond, gap},
          CAlignMove{EGap::None, paired - place}})
        if (move.nLength != 0)
            m_arrMoves.push_back(move);
}

// Where rival diagonals compete and both ranges end within kExactStretch bytes, the way to their ends is
// found exactly, at a cost of at most the window, while the work allows.
bool CAlignedWalk::AlignExactly()
{
    const std::uint64_t rest1 = m_source.nFirstLength - m_nFirst, rest2 = m_source.nSecondLength - m_nSecond;
    m_arrMoves.clear();
    m_nMove = 0;
    if (std::max(rest1, rest2) > kExactStretch ||
        m_exact.Looked() > kExactShare * (m_nFirst + m_nSecond) + kExactFree)
        return false;
    return m_exact.Align(m_first.At(m_nFirst), static_cast<std::size_t>(rest1), m_second.At(m_nSecond),
                         static_cast<std::size_t>(rest2),
                         std::min(CExactAlignment::kMostCost, m_source.nWindow), m_arrMoves);
}

// Pairs on the current diagonal, each difference a discrepancy, until none is left or out is full. The
// bytes are in memory: the search loaded them.
void CAlignedWalk::EmitPairs(std::uint64_t& nPairs, std::vector<CDiscrepancy>& out, std::size_t cap)
{
    while (nPairs != 0 && out.size() < cap)
    {
        const std::uint8_t* x = m_first.At(m_nFirst);
        const std::uint8_t* y = m_second.At(m_nSecond);
        const std::size_t equal = FindDifference(x, y, static_cast<std::size_t>(nPairs));
        m_nFirst += equal;
        m_nSecond += equal;
        nPairs -= equal;
        if (nPairs == 0)
            return;
        CDiscrepancy record;
        record.m_nSecondByte = y[equal];
        record.m_nFirstByte = x[equal];
        record.m_nSecondAddress = m_source.nSecondStart + m_nSecond;
        record.m_nFirstAddress = m_source.nFirstStart + m_nFirst;
        out.push_back(record);
        ++m_nFirst;
        ++m_nSecond;
        --nPairs;
    }
}

void CAlignedWalk::EmitGap(EGap eGap, std::uint64_t nLength, std::vector<CDiscrepancy>& out)
{
    CDiscrepancy record;
    record.m_eGap = eGap;
    record.SetGapLength(nLength);
    record.m_nSecondAddress = m_source.nSecondStart + m_nSecond;
    record.m_nFirstAddress = m_source.nFirstStart + m_nFirst;
    out.push_back(record);
    (eGap == EGap::InFirst ? m_nFirst : m_nSecond) += nLength;
}

// The next stretch of as many bytes as were equal so far, scanned by the pool up to its first difference.
EWalkStep CAlignedWalk::Probe(const std::function<bool()>& onWait)
{
    const std::uint64_t length = std::min(
        {m_nStretch, kMaxProbe, m_source.nFirstLength - m_nFirst, m_source.nSecondLength - m_nSecond});
    const CHistogramLayout layout{m_source.nFirstStart + m_nFirst, m_source.nSecondStart + m_nSecond, length};
    const CScanSource source{m_source.pFirst, m_source.pSecond, false, false, layout};
    std::uint64_t scanned = 0;
    const EWalkStep step = ScanAhead(source, onWait,
                                     [this, &scanned, &layout](const CBlockScan& scan)
                                     {
                                         if (scan.arrRecords.empty())
                                         {
                                             scanned += scan.nScanned;
                                             return true;
                                         }
                                         scanned =
                                             scan.arrRecords.front().m_nFirstAddress - layout.nFirstStart;
                                         m_nStretch = 0;
                                         return false;
                                     });
    m_nFirst += scanned;
    m_nSecond += scanned;
    m_nStretch += scanned;
    return step;
}

EWalkStep CAlignedWalk::ScanAhead(const CScanSource& source, const std::function<bool()>& onWait,
                                  const std::function<bool(CBlockScan&)>& take)
{
    m_first.Restart();
    m_second.Restart();
    CScanPool pool(source, m_source.nThreads, 1);
    for (std::uint64_t block = 0; block < source.BlockCount(); ++block)
    {
        std::optional<CBlockResult> result = pool.Next(onWait);
        if (!result)
            return EWalkStep::Stopped;
        if (result->Failed())
        {
            m_failedSide = result->failedSide;
            m_bNoMemory = result->bNoMemory;
            return EWalkStep::Failed;
        }
        if (!take(result->scan))
            break;
    }
    return EWalkStep::Going;
}
