/*
 * Turns copy addresses into short mode and value pairs and back. Encode and Decode both end in
 * Update, so two caches that start from Reset and see the same addresses stay equal.
 */
#include "patch/CVcdiffAddressCache.h"

#include "patch/VcdiffFormat.h"

void CVcdiffAddressCache::Reset()
{
    m_near.fill(0);
    m_same.fill(0);
    m_nNext = 0;
}

void CVcdiffAddressCache::Update(std::uint64_t address)
{
    m_near[m_nNext] = address;
    m_nNext = (m_nNext + 1) % kNear;
    m_same[address % m_same.size()] = address;
}

std::uint8_t CVcdiffAddressCache::Encode(std::uint64_t address, std::uint64_t here, std::string& out)
{
    std::uint8_t mode = kSelf;
    std::string best;
    AppendVarint(best, address);
    const auto consider = [&](std::uint8_t candidate, std::uint64_t value)
    {
        std::string bytes;
        AppendVarint(bytes, value);
        // Only a shorter form wins, so a tie keeps the earlier mode. Address 1000 at here 1100
        // takes two bytes as itself but one as the distance 100.
        if (bytes.size() < best.size())
        {
            best = bytes;
            mode = candidate;
        }
    };
    consider(kHere, here - address);
    for (std::uint8_t i = 0; i < kNear; ++i)
        if (address >= m_near[i])
            consider(static_cast<std::uint8_t>(2 + i), address - m_near[i]);
    // Address 1400 falls in slot 632 of 768, giving mode 8 and byte 120; Decode finds it again at
    // 2 * 256 + 120.
    if (m_same[address % m_same.size()] == address && best.size() > 1)
    {
        mode = static_cast<std::uint8_t>(2 + kNear + address % m_same.size() / 256);
        best.assign(1, static_cast<char>(address % 256));
    }
    out += best;
    Update(address);
    return mode;
}

bool CVcdiffAddressCache::Decode(std::uint8_t mode, std::uint64_t value, std::uint64_t here,
                                 std::uint64_t& address)
{
    if (mode == kSelf)
        address = value;
    else if (mode == kHere)
    {
        if (value > here)
            return false;
        address = here - value;
    }
    else if (mode < 2 + kNear)
        address = m_near[mode - 2] + value;
    else if (mode < 2 + kNear + kSame)
        address = m_same[(mode - 2 - kNear) * 256 + value % 256];
    else
        return false;
    // Refused before Update, so a bad address never enters the cache.
    if (address >= here)
        return false;
    Update(address);
    return true;
}
