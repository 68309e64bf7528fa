/*
 * Finds rows by binary search over the addresses of one side. The exact lookup builds on the
 * at-or-after lookup and, when that one misses, tests the row before it for a gap that covers the
 * address.
 */
#include "compare/FindRow.h"

#include <algorithm>

namespace
{
std::uint64_t AddressOf(const CDiscrepancy& record, ESide side)
{
    return side == kFirstSide ? record.m_nFirstAddress : record.m_nSecondAddress;
}
} // namespace

int FindRowAtOrAfter(const CDiscrepancyArray& store, ESide side, std::uint64_t address)
{
    const auto found = std::lower_bound(store.begin(), store.end(), address,
                                        [side](const CDiscrepancy& record, std::uint64_t value)
                                        { return AddressOf(record, side) < value; });
    return found == store.end() ? -1 : static_cast<int>(found - store.begin());
}

int FindRowByAddress(const CDiscrepancyArray& store, ESide side, std::uint64_t address)
{
    const int row = FindRowAtOrAfter(store, side, address);
    if (row >= 0 && AddressOf(store[static_cast<std::size_t>(row)], side) == address)
        return row;
    // Only the row before can hold it: the rows after start past address.
    const int before = (row < 0 ? static_cast<int>(store.size()) : row) - 1;
    if (before < 0)
        return -1;
    const CDiscrepancy& gap = store[static_cast<std::size_t>(before)];
    // A gap counts only for the side that its m_eGap names. The subtraction cannot wrap, since the
    // row before starts below address: a gap at 100 of length 4 holds 103 but not 104.
    const bool bHeld = gap.IsGap() && (gap.m_eGap == EGap::InFirst) == (side == kFirstSide) &&
                       address - AddressOf(gap, side) < gap.GapLength();
    return bHeld ? before : -1;
}
