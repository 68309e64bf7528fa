/*
 * Sums up the size of a patch's changes and turns a patch round, from its entries alone.
 */
#include "patch/CPatch.h"

#include <algorithm>
#include <utility>

std::uint64_t CPatch::ChangedBytes() const
{
    std::uint64_t total = 0;
    // The longer side counts: 5 old bytes against 2 new ones add 5.
    for (const CPatchEntry& entry : entries)
        total += std::max(entry.nOldLength, entry.nNewLength);
    return total;
}

CPatch ReversePatch(CPatch patch)
{
    std::swap(patch.source, patch.target);
    for (CPatchEntry& entry : patch.entries)
    {
        // A change keeps its kind; swapping its sides below is enough.
        if (entry.eKind != EPatchEntry::Change)
            entry.eKind = entry.eKind == EPatchEntry::Remove ? EPatchEntry::Insert : EPatchEntry::Remove;
        std::swap(entry.nSource, entry.nTarget);
        std::swap(entry.nOldAt, entry.nNewAt);
        std::swap(entry.nOldLength, entry.nNewLength);
    }
    return patch;
}
