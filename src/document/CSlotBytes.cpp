/*
 * Serves hex lines with file bytes, one cache per side, taking the file handle from the state's
 * slot at each call.
 */
#include "document/CSlotBytes.h"

#include "document/CComparisonState.h"

CSlotBytes::CSlotBytes(const CComparisonState& state, bool bWait, std::size_t nPageSize, std::size_t nPages)
    : m_state(state), m_bWait(bWait), m_caches{CPageCache(nPageSize, nPages), CPageCache(nPageSize, nPages)}
{
}

void CSlotBytes::Clear()
{
    for (CPageCache& cache : m_caches)
        cache.Clear();
}

CPageCache::EFetch CSlotBytes::Fetch(ESide side, std::uint64_t offset, std::uint8_t* out, std::size_t count,
                                     std::size_t& nGot)
{
    nGot = 0;
    const CFileSlot& slot = m_state.Slot(side);
    // A closed slot counts as an empty side: Ready with nGot 0, so nobody waits for its bytes.
    if (!slot.m_bOpen)
        return CPageCache::EFetch::Ready;
    return m_caches[side == kSecondSide ? 1 : 0].Fetch(slot.m_hFile, offset, out, count, m_bWait, nGot);
}
