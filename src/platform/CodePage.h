#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The two single-byte code pages that show one byte as one character, and UTF-8, the text encoding of
// the screen, the paths and the text reports.
//   "ANSI" is Windows-1252; its five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1
//   control of the same value.
//   "OEM" is IBM437; 0x00-0x7F decode as ASCII and control codes, never as glyphs.

// The Unicode code point of byte in Windows-1252.
char32_t DecodeAnsi(std::uint8_t byte);
// The Unicode code point of byte in IBM437.
char32_t DecodeOem(std::uint8_t byte);
// DecodeOem or DecodeAnsi, by the OEM switch.
char32_t DecodeByte(std::uint8_t byte, bool bOem);

// The code point encoded in UTF-8; a surrogate or a value beyond U+10FFFF gives U+FFFD.
std::string EncodeUtf8(char32_t codePoint);

// The character of the UTF-8 sequence that starts at text[pos]; length receives its number of bytes.
// A byte that starts no valid sequence (overlong, surrogate, cut short, beyond U+10FFFF) decodes alone,
// as its Windows-1252 character, so every byte string decodes to something. pos must be below the size.
char32_t DecodeUtf8(std::string_view text, std::size_t pos, std::size_t& length);
