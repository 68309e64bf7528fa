#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The constants of VCDIFF (RFC 3284) that Kiv reads and writes, and its integers: base 128, the most
// significant digit first, every byte but the last with its top bit set.
inline constexpr std::string_view kVcdiffMagic = "\xD6\xC3\xC4";
inline constexpr std::uint8_t kVcdiffVersion = 0;

// The header's indicator.
inline constexpr std::uint8_t kVcdDecompress = 0x01; // a secondary compressor
inline constexpr std::uint8_t kVcdCodeTable = 0x02;  // an application-defined code table
inline constexpr std::uint8_t kVcdAppHeader = 0x04;  // xdelta3's application header
// A window's indicator.
inline constexpr std::uint8_t kVcdSource = 0x01;
inline constexpr std::uint8_t kVcdTarget = 0x02;
inline constexpr std::uint8_t kVcdAdler32 = 0x04; // xdelta3's checksum of the target window

// The largest target window Kiv reads or writes, and the largest delta encoding of one.
inline constexpr std::uint64_t kVcdiffMaxWindow = std::uint64_t{1} << 24;
inline constexpr std::uint64_t kVcdiffMaxDelta = 4 * kVcdiffMaxWindow;

void AppendVarint(std::string& out, std::uint64_t value);

// The Adler-32 of bytes continued from adler (1 for none yet).
std::uint32_t Adler32(std::uint32_t adler, std::string_view bytes);
