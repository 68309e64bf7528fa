#pragma once

#include <cstddef>
#include <cstdint>

// Fast scans over two equally long byte ranges, word by word, dropping to bytes only at a difference.

// The index of the first position at which a and b differ, or count when they are equal.
std::size_t FindDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t count);

// The number of positions at which a and b differ.
std::uint64_t CountDifferences(const std::uint8_t* a, const std::uint8_t* b, std::size_t count);
