#pragma once

#include <cstdint>
#include <optional>

// The colour (0xRRGGBB) of index 1 to 56 in a spreadsheet's default palette; 15 is light grey, 0xC0C0C0.
// Empty for any other index.
std::optional<std::uint32_t> XlPaletteColor(int index);
