#pragma once

#include <cstdint>

// A scroll bar over up to 2^64 positions whose range is an int: positions 0 to nLast map onto values 0
// to Maximum(), which never passes kMaxValue. Up to kMaxValue positions map one to one; beyond, each
// value stands for Step() positions, value 0 for position 0 and Maximum() for nLast, so the ends are
// exact and every position is reached by a value at most one step from it.
class CScrollScale
{
public:
    static constexpr std::uint64_t kMaxValue = 1 << 30;

    explicit CScrollScale(std::uint64_t nLast = 0) : m_nLast(nLast), m_nStep(nLast / kMaxValue + 1) {}

    std::uint64_t Step() const { return m_nStep; }
    int Maximum() const { return static_cast<int>(m_nLast / m_nStep); }
    int ValueOf(std::uint64_t position) const;
    std::uint64_t PositionOf(int value) const;

private:
    std::uint64_t m_nLast;
    std::uint64_t m_nStep;
};
