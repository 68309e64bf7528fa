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
// byte as one character of the decoding code page (IBM437 when bOem is set, else Windows-1252), as the
// lists and the printed pages show it: where the code page gives a character that would show nothing or
// an empty box, its stand-in. With bPictures (the font draws them: DrawsControlPictures), U+0000 to U+0020
// (the space too, which would look like an empty cell) show as the control pictures U+2400 to U+2420 and
// U+007F as U+2421; without, as a middle dot. The C1 controls U+0080 to U+009F, which have no pictures,
// show as a middle dot, the soft hyphen as a hyphen. The reports keep the characters themselves.
QString FormatCharacter(std::uint8_t byte, bool bOem, bool bPictures);
