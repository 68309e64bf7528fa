/*
 * Maps lines of the two-column hex view to file addresses and back. Without gaps this is plain
 * arithmetic from m_nFirstBase, m_nDelta and the width. With gaps the constructor calls CutAtGaps,
 * which builds a list of pieces, and LineAddress, LineBytes and LineOf then look up the piece
 * concerned. Pieces are ordered by first line and by start address on each side, which the binary
 * searches rely on.
 */
#include "document/CHexLayout.h"

#include "platform/FileCalls.h"

#include <algorithm>

namespace
{
// value rounded down to a multiple of width, also below 0.
std::int64_t FloorTo(std::int64_t value, unsigned width)
{
    // Division truncates towards 0, so negative values are rounded away from it by hand: at width
    // 16, 20 gives 16, -5 gives -((5 + 15) / 16) * 16 = -16, and -16 stays -16.
    const std::int64_t w = width;
    return value >= 0 ? value - value % w : -((-value + w - 1) / w) * w;
}
} // namespace

CHexLayout::CHexLayout(const CHistogramLayout& range, std::uint64_t nFirstSize, std::uint64_t nSecondSize,
                       unsigned nWidth, const CDiscrepancyStore* pAligned)
    : m_range(range), m_nFirstSize(nFirstSize), m_nSecondSize(nSecondSize), m_nWidth(nWidth),
      m_nDelta(static_cast<std::int64_t>(range.nSecondStart) - static_cast<std::int64_t>(range.nFirstStart)),
      m_nSecondTotal(range.nTotal)
{
    // In the first file's addresses: the second file spans -delta to its size - delta.
    m_nFirstBase = FloorTo(std::min<std::int64_t>(0, -m_nDelta), nWidth);
    const std::int64_t end =
        std::max(static_cast<std::int64_t>(nFirstSize), static_cast<std::int64_t>(nSecondSize) - m_nDelta);
    const auto span = static_cast<std::uint64_t>(end) - static_cast<std::uint64_t>(m_nFirstBase);
    m_nLines = nFirstSize == 0 && nSecondSize == 0 ? 0 : (span + nWidth - 1) / nWidth;
    if (pAligned && m_nLines != 0)
        CutAtGaps(*pAligned);
}

// The pieces between the gaps are paired; the last runs as far as the longer file goes.
void CHexLayout::CutAtGaps(const CDiscrepancyStore& store)
{
    std::vector<CPiece> pieces;
    // A gap adds at most two pieces, the paired stretch before it and its own; one more holds the
    // rest.
    FileCall::Reserve(pieces, 2 * store.GapRows().size() + 1);
    std::int64_t first = m_nFirstBase;
    std::int64_t second = m_nFirstBase + m_nDelta;
    for (const std::uint32_t row : store.GapRows())
    {
        const CDiscrepancy& record = store[row];
        const auto at = static_cast<std::int64_t>(record.m_nFirstAddress);
        const auto length = record.GapLength();
        // The stretch since the last gap is paired, so its length in the first file serves for
        // both sides. Gaps must come in ascending address order, or at - first would wrap.
        AddPiece(first, second, static_cast<std::uint64_t>(at - first),
                 static_cast<std::uint64_t>(at - first), pieces);
        const bool bInFirst = record.m_eGap == EGap::InFirst;
        first = at;
        second = static_cast<std::int64_t>(record.m_nSecondAddress);
        // Only the side holding the gap's bytes moves on, which shifts the pairing of everything
        // after it.
        AddPiece(first, second, bInFirst ? length : 0, bInFirst ? 0 : length, pieces);
        (bInFirst ? first : second) += static_cast<std::int64_t>(length);
        // The range counts bytes of the first file. Of 100 compared bytes, a gap of 4 in the first
        // leaves 96 in the second, a gap of 4 in the second makes 104.
        m_nSecondTotal =
            bInFirst ? m_nSecondTotal - std::min(m_nSecondTotal, length) : m_nSecondTotal + length;
    }
    // m_pPieces stays null, and the lookups keep to the plain arithmetic.
    if (pieces.empty())
        return;
    // The 0 guards against both positions lying at or past their file's end, where the difference
    // would be negative.
    const std::uint64_t rest =
        static_cast<std::uint64_t>(std::max({std::int64_t{0}, static_cast<std::int64_t>(m_nFirstSize) - first,
                                             static_cast<std::int64_t>(m_nSecondSize) - second}));
    AddPiece(first, second, rest, rest, pieces);
    m_nLines = pieces.back().nFirstLine +
               (std::max(pieces.back().arrBytes[0], pieces.back().arrBytes[1]) + m_nWidth - 1) / m_nWidth;
    // Copies of the layout share this one list, which is const and so cannot change under them.
    m_pPieces = std::make_shared<const std::vector<CPiece>>(std::move(pieces));
}

void CHexLayout::AddPiece(std::int64_t nFirst, std::int64_t nSecond, std::uint64_t nFirstBytes,
                          std::uint64_t nSecondBytes, std::vector<CPiece>& pieces)
{
    if (nFirstBytes == 0 && nSecondBytes == 0)
        return;
    std::uint64_t line = 0;
    if (!pieces.empty())
    {
        const CPiece& last = pieces.back();
        line = last.nFirstLine + (std::max(last.arrBytes[0], last.arrBytes[1]) + m_nWidth - 1) / m_nWidth;
    }
    pieces.push_back({line, {nFirst, nSecond}, {nFirstBytes, nSecondBytes}});
}

const CHexLayout::CPiece& CHexLayout::PieceOf(std::uint64_t line) const
{
    const std::vector<CPiece>& pieces = *m_pPieces;
    // Finds the first piece that begins after line; the one before it holds the line. A line past
    // the end gets the last piece.
    const auto after =
        std::upper_bound(pieces.begin(), pieces.end(), line,
                         [](std::uint64_t n, const CPiece& piece) { return n < piece.nFirstLine; });
    return after == pieces.begin() ? pieces.front() : *(after - 1);
}

std::int64_t CHexLayout::LineAddress(std::uint64_t line, ESide side) const
{
    const std::size_t index = side == kSecondSide ? 1 : 0;
    if (m_pPieces)
    {
        const CPiece& piece = PieceOf(line);
        // The limit keeps the address at the piece's start on the side without a gap's bytes, and
        // right after the last cells for a line past the end.
        const std::uint64_t offset = std::min((line - piece.nFirstLine) * m_nWidth, piece.arrBytes[index]);
        return piece.arrStart[index] + static_cast<std::int64_t>(offset);
    }
    const std::int64_t first = m_nFirstBase + static_cast<std::int64_t>(line * m_nWidth);
    return side == kSecondSide ? first + m_nDelta : first;
}

unsigned CHexLayout::LineBytes(std::uint64_t line, ESide side) const
{
    if (!m_pPieces)
        return m_nWidth;
    const CPiece& piece = PieceOf(line);
    const std::uint64_t bytes = piece.arrBytes[side == kSecondSide ? 1 : 0];
    const std::uint64_t offset = (line - piece.nFirstLine) * m_nWidth;
    return offset >= bytes ? 0 : static_cast<unsigned>(std::min<std::uint64_t>(m_nWidth, bytes - offset));
}

std::uint64_t CHexLayout::LineOf(ESide side, std::uint64_t address) const
{
    const std::size_t index = side == kSecondSide ? 1 : 0;
    if (m_pPieces)
    {
        // The last piece with bytes of side that starts at or before address.
        const std::vector<CPiece>& pieces = *m_pPieces;
        const auto at = static_cast<std::int64_t>(address);
        auto it = std::upper_bound(pieces.begin(), pieces.end(), at,
                                   [index](std::int64_t a, const CPiece& piece)
                                   { return a < piece.arrStart[index]; });
        // A gap's piece on the side that lacks its bytes has a start address but nothing to show,
        // so the search steps back to one that has bytes.
        while (it != pieces.begin() && (it - 1)->arrBytes[index] == 0)
            --it;
        if (it == pieces.begin())
            return 0;
        const CPiece& piece = *(it - 1);
        // The loop above stopped at a piece with bytes, so the - 1 cannot wrap. An address beyond
        // them gives the piece's last line.
        const std::uint64_t within =
            std::min(static_cast<std::uint64_t>(at - piece.arrStart[index]), piece.arrBytes[index] - 1);
        return piece.nFirstLine + within / m_nWidth;
    }
    const std::int64_t first = static_cast<std::int64_t>(address) - (side == kSecondSide ? m_nDelta : 0);
    return static_cast<std::uint64_t>(first - m_nFirstBase) / m_nWidth;
}

bool CHexLayout::IsCompared(ESide side, std::int64_t address) const
{
    const auto start =
        static_cast<std::int64_t>(side == kSecondSide ? m_range.nSecondStart : m_range.nFirstStart);
    // The start is tested first, as the unsigned difference would wrap for an address before it.
    return address >= start && static_cast<std::uint64_t>(address - start) <
                                   (side == kSecondSide ? m_nSecondTotal : m_range.nTotal);
}
