#pragma once

#include <cstdint>
#include <string>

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

// The code point encoded in UTF-8.
std::string EncodeUtf8(char32_t codePoint);
