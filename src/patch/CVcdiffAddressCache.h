#pragma once

#include <array>
#include <cstdint>
#include <string>

// The address caches of VCDIFF with the default sizes (four near, three times 256 same), as encoder and
// decoder keep them alike: both start empty with each window and take every copy's address.
class CVcdiffAddressCache
{
public:
    static constexpr std::uint8_t kSelf = 0;
    static constexpr std::uint8_t kHere = 1;
    static constexpr std::uint8_t kNear = 4;
    static constexpr std::uint8_t kSame = 3;

    void Reset();
    void Update(std::uint64_t address);

    // The mode that encodes address at here in the fewest bytes, and those bytes appended to out.
    std::uint8_t Encode(std::uint64_t address, std::uint64_t here, std::string& out);
    // The address of mode at here, from the value that mode reads (a number, or for the same modes a
    // byte); false for a mode that does not exist or an address past here.
    bool Decode(std::uint8_t mode, std::uint64_t value, std::uint64_t here, std::uint64_t& address);

    static bool IsSameMode(std::uint8_t mode) { return mode >= 2 + kNear; }

private:
    std::array<std::uint64_t, kNear> m_near = {};
    std::size_t m_nNext = 0;
    std::array<std::uint64_t, kSame* 256> m_same = {};
};
