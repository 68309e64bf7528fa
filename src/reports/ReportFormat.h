#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The cells of every report and of printing. Codes follow the display radix (2, 8, 10 or 16; any other
// value is taken as 10), characters the OEM switch. Text is UTF-8. The Append forms add to out and
// allocate nothing beyond out's growth; the writers use them. The Format forms return a new string.

// Sixteen upper-case hexadecimal digits and a colon: 0x1A0 gives "00000000000001A0:".
std::string FormatReportAddress(std::uint64_t address);
void AppendReportAddress(std::string& out, std::uint64_t address);

// Sixteen upper-case hexadecimal digits, no colon: the XML report's address.
std::string FormatXmlAddress(std::uint64_t address);
void AppendXmlAddress(std::string& out, std::uint64_t address);

// The byte in radix: "0A" (16), "010" (10), "012" (8), "00001010" (2) for byte 10.
std::string FormatReportCode(std::uint8_t byte, int radix);
void AppendReportCode(std::string& out, std::uint8_t byte, int radix);

// Eight binary digits, the most significant bit first.
std::string FormatReportBinary(std::uint8_t byte);

// The byte as one character, decoded by Windows-1252 or, with bOem, IBM437, and encoded in UTF-8. A zero
// byte gives the empty string; control bytes stay raw (each report does its own escaping).
std::string FormatReportChar(std::uint8_t byte, bool bOem);
// Appends the cell and returns its length in characters (0 or 1).
std::size_t AppendReportChar(std::string& out, std::uint8_t byte, bool bOem);

// Appends the XML text for UTF-8 text: the five markup characters as entities, tab, line feed and
// carriage return as the four characters "\t", "\n", "\r" in quotation marks, other controls below 32 as
// "$#N;", printable ASCII unchanged, and every other character as "&#N;" with N its code point (for the
// characters of a report cell that is their UTF-16 code unit). Bytes that are no valid UTF-8 count as
// Windows-1252 characters. What it appends is pure ASCII.
void AppendEscapedXml(std::string& out, std::string_view text);

// Appends the CSV form of a character cell: a quotation mark becomes four of them, a semicolon, line
// feed or carriage return is quoted ("\";\"", "\"\\n\"", "\"\\r\""); every other cell stays unchanged.
void AppendEscapedCsvChar(std::string& out, std::string_view cell);

// Appends value in decimal, right-aligned to width with blanks (never cut).
void AppendDecimal(std::string& out, std::uint64_t value, std::size_t width = 0);
