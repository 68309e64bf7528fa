#include "document/CHexLayout.h"

#include <algorithm>

namespace
{
// value rounded down to a multiple of width, also below 0.
std::int64_t FloorTo(std::int64_t value, unsigned width)
{
    const std::int64_t w = width;
    return value >= 0 ? value - value % w : -((-value + w - 1) / w) * w;
}
} // namespace

CHexLayout::CHexLayout(const CHistogramLayout& range, std::uint64_t nFirstSize, std::uint64_t nSecondSize,
                       unsigned nWidth)
    : m_range(range), m_nFirstSize(nFirstSize), m_nSecondSize(nSecondSize), m_nWidth(nWidth),
      m_nDelta(static_cast<std::int64_t>(range.nSecondStart) - static_cast<std::int64_t>(range.nFirstStart))
{
    // In the first file's addresses: the second file spans -delta to its size - delta.
    m_nFirstBase = FloorTo(std::min<std::int64_t>(0, -m_nDelta), nWidth);
    const std::int64_t end =
        std::max(static_cast<std::int64_t>(nFirstSize), static_cast<std::int64_t>(nSecondSize) - m_nDelta);
    const auto span = static_cast<std::uint64_t>(end) - static_cast<std::uint64_t>(m_nFirstBase);
    m_nLines = nFirstSize == 0 && nSecondSize == 0 ? 0 : (span + nWidth - 1) / nWidth;
}

std::int64_t CHexLayout::LineAddress(std::uint64_t line, ESide side) const
{
    const std::int64_t first = m_nFirstBase + static_cast<std::int64_t>(line * m_nWidth);
    return side == kSecondSide ? first + m_nDelta : first;
}

std::uint64_t CHexLayout::LineOf(ESide side, std::uint64_t address) const
{
    const std::int64_t first = static_cast<std::int64_t>(address) - (side == kSecondSide ? m_nDelta : 0);
    return static_cast<std::uint64_t>(first - m_nFirstBase) / m_nWidth;
}

bool CHexLayout::IsCompared(ESide side, std::int64_t address) const
{
    const auto start =
        static_cast<std::int64_t>(side == kSecondSide ? m_range.nSecondStart : m_range.nFirstStart);
    return address >= start && static_cast<std::uint64_t>(address - start) < m_range.nTotal;
}
