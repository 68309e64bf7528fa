#pragma once

#include <cstdint>
#include <random>
#include <vector>

// size bytes of random, one draw a byte, so that a seed gives the same bytes in every test.
inline std::vector<std::uint8_t> RandomBytes(std::mt19937_64& random, std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}
