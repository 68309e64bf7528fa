#include "compare/FindRow.h"

#include <algorithm>

int FindRowByAddress(const CDiscrepancyArray& store, ESide side, std::uint64_t address)
{
    auto addressOf = [side](const CDiscrepancy& record)
    { return side == kFirstSide ? record.m_nFirstAddress : record.m_nSecondAddress; };
    auto found = std::lower_bound(store.begin(), store.end(), address,
                                  [&](const CDiscrepancy& record, std::uint64_t value)
                                  { return addressOf(record) < value; });
    if (found == store.end() || addressOf(*found) != address)
        return -1;
    return static_cast<int>(found - store.begin());
}
