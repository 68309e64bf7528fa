#pragma once

#include <cstdint>
#include <string>

// The number in decimal with one blank before every group of three digits: 1234567 gives "1 234 567".
std::string GroupThousands(std::uint64_t value);
