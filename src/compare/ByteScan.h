#pragma once

#include "compare/CDifferenceStats.h"

#include <cstddef>
#include <cstdint>

// Fast scans over two equally long byte ranges, word by word, dropping to bytes only at a difference.

// The index of the first position at which a and b differ, or count when they are equal.
std::size_t FindDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t count);

// How many positions of a and b differ, how many of them in one bit only, and their runs.
CDifferenceStats MeasureDifferences(const std::uint8_t* a, const std::uint8_t* b, std::size_t count);
