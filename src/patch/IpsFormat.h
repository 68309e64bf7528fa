#pragma once

#include <cstdint>
#include <string_view>

// The constants of the IPS format: "PATCH", records of a 3-byte offset and a 2-byte size (big-endian)
// followed by the bytes, or by a 2-byte length and a byte for a run-length record when the size is 0;
// "EOF", and then, as an extension, the 3-byte size a shorter target is cut to.
inline constexpr std::string_view kIpsHeader = "PATCH";
inline constexpr std::string_view kIpsFooter = "EOF";
// Offsets have 24 bits.
inline constexpr std::uint64_t kIpsAddressLimit = std::uint64_t{1} << 24;
inline constexpr std::uint64_t kIpsMaxRecord = 0xFFFF;
// The offset whose three bytes read as "EOF".
inline constexpr std::uint64_t kIpsEofOffset = 0x454F46;
