#pragma once

#include <cstdint>
#include <string>

// A number of bytes as Kiv's own texts say it: "1 byte", "0 bytes", "4 280 bytes" (thousands grouped).
std::string CountOfBytes(std::uint64_t count);
