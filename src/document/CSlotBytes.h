#pragma once

#include "document/CHexLine.h"
#include "platform/CPageCache.h"

#include <array>
#include <cstddef>

class CComparisonState;

// The bytes of the two files open in a state's slots, each through its own page cache: what hex lines
// are made of. bWait false never waits for a device (see CPageCache); a slot that is not open has no
// bytes.
class CSlotBytes : public IHexBytes
{
public:
    CSlotBytes(const CComparisonState& state, bool bWait, std::size_t nPageSize, std::size_t nPages);

    // Forgets what was read: a file was opened, compared or edited.
    void Clear();
    CPageCache::EFetch Fetch(ESide side, std::uint64_t offset, std::uint8_t* out, std::size_t count,
                             std::size_t& nGot) override;

private:
    const CComparisonState& m_state;
    bool m_bWait;
    std::array<CPageCache, 2> m_caches;
};
