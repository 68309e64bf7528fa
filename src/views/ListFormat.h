#pragma once

#include <QString>
#include <cstdint>

// The on-screen texts of the list cells: the report cells, with a blank before the address colon.

// Sixteen upper-case hexadecimal digits, a blank and a colon: "00000000000001A0 :".
QString FormatAddress(std::uint64_t address);
// The code of byte in radix 16 ("41"), 8 ("101"), 2 ("01000001") or otherwise 10 ("065").
QString FormatCode(std::uint8_t byte, int radix);
// Eight binary digits, the most significant bit first.
QString FormatBinary(std::uint8_t byte);
// byte as one character of the decoding code page (IBM437 when bOem is set, else Windows-1252);
// byte 0 gives the empty text, control bytes stay the control characters the code page gives.
QString FormatCharacter(std::uint8_t byte, bool bOem);
