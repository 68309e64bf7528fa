#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The leading decimal integers of text, at most nMaxCount of them, read the way "%d %d ..." reads a
// settings string: blanks are skipped, each number may carry a sign, and reading stops at the first
// piece that is not a number or does not fit an int.
std::vector<int> ScanIntegers(const std::string& text, std::size_t nMaxCount);
