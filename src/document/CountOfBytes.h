#pragma once

#include <cstdint>
#include <string>

// A number of bytes as Kiv's own texts say it: "1 byte", "0 bytes", "3 bytes" (plain digits).
std::string CountOfBytes(std::uint64_t count);
