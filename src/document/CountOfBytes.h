#pragma once

#include <cstdint>
#include <string>

// A number of bytes as Kiv's own texts say it: "1 byte", "0 bytes", "4 280 bytes" (thousands grouped).
std::string CountOfBytes(std::uint64_t count);
// The same with the number in plain digits, as the reports write numbers: "1 byte", "4280 bytes".
std::string CountOfBytesInDigits(std::uint64_t count);
