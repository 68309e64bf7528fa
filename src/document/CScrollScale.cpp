/*
 * Converts between positions and scroll bar values by whole steps, pinning both ends so that the
 * last position stays reachable.
 */
#include "document/CScrollScale.h"

#include <algorithm>

int CScrollScale::ValueOf(std::uint64_t position) const
{
    return position >= m_nLast ? Maximum() : static_cast<int>(position / m_nStep);
}

std::uint64_t CScrollScale::PositionOf(int value) const
{
    if (value <= 0)
        return 0;
    return value >= Maximum() ? m_nLast : std::min(m_nLast, static_cast<std::uint64_t>(value) * m_nStep);
}
