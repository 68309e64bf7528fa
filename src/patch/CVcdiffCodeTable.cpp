#include "patch/CVcdiffCodeTable.h"

namespace
{
constexpr std::uint8_t kModes = 9;     // self, here, four near and three same
constexpr std::uint8_t kNearModes = 6; // the modes that combine with copies of sizes 4 to 6
} // namespace

const CVcdiffCodeTable& CVcdiffCodeTable::Default()
{
    static const CVcdiffCodeTable table;
    return table;
}

// As RFC 3284 lays it out: a run; adds of sizes 0 and 1 to 17; for each mode, copies of sizes 0 and 4 to
// 18; then, for each of the first six modes, an add of 1 to 4 and a copy of 4 to 6; for the last three an
// add of 1 to 4 and a copy of 4; last, for each mode, a copy of 4 and an add of 1.
CVcdiffCodeTable::CVcdiffCodeTable()
{
    using E = EVcdiffInstruction;
    int code = 0;
    m_codes[code++] = {E::Run, 0, 0, E::Noop, 0, 0};
    for (std::uint8_t size = 0; size <= 17; ++size)
        m_codes[code++] = {E::Add, size, 0, E::Noop, 0, 0};
    for (std::uint8_t mode = 0; mode < kModes; ++mode)
    {
        m_codes[code++] = {E::Copy, 0, mode, E::Noop, 0, 0};
        for (std::uint8_t size = 4; size <= 18; ++size)
            m_codes[code++] = {E::Copy, size, mode, E::Noop, 0, 0};
    }
    for (std::uint8_t mode = 0; mode < kNearModes; ++mode)
        for (std::uint8_t add = 1; add <= 4; ++add)
            for (std::uint8_t copy = 4; copy <= 6; ++copy)
                m_codes[code++] = {E::Add, add, 0, E::Copy, copy, mode};
    for (std::uint8_t mode = kNearModes; mode < kModes; ++mode)
        for (std::uint8_t add = 1; add <= 4; ++add)
            m_codes[code++] = {E::Add, add, 0, E::Copy, 4, mode};
    for (std::uint8_t mode = 0; mode < kModes; ++mode)
        m_codes[code++] = {E::Copy, 4, mode, E::Add, 1, 0};
}

std::uint8_t CVcdiffCodeTable::AddCode(std::uint64_t size) const
{
    return static_cast<std::uint8_t>(size >= 1 && size <= 17 ? 1 + size : 1);
}

std::uint8_t CVcdiffCodeTable::CopyCode(std::uint64_t size, std::uint8_t mode) const
{
    const int first = 19 + 16 * mode;
    return static_cast<std::uint8_t>(size >= 4 && size <= 18 ? first + static_cast<int>(size) - 3 : first);
}

int CVcdiffCodeTable::AddCopyCode(std::uint64_t addSize, std::uint64_t copySize, std::uint8_t mode) const
{
    if (addSize < 1 || addSize > 4)
        return -1;
    const int add = static_cast<int>(addSize) - 1;
    if (mode < kNearModes)
        return copySize >= 4 && copySize <= 6 ? 163 + 12 * mode + 3 * add + static_cast<int>(copySize) - 4
                                              : -1;
    return copySize == 4 ? 235 + 4 * (mode - kNearModes) + add : -1;
}
