/*
 * Encodes integers for VCDIFF and computes its window checksum, both without any state between
 * calls.
 */
#include "patch/VcdiffFormat.h"

void AppendVarint(std::string& out, std::uint64_t value)
{
    // Ten digits of 7 bits are enough for 64 bits.
    char digits[10];
    int count = 0;
    // The digits come out lowest first and are appended in reverse. 300 is 2 * 128 + 44, so it
    // becomes 0x82 0x2C; 0 still gives one byte.
    do
    {
        digits[count++] = static_cast<char>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        out += static_cast<char>(digits[--count] | 0x80);
    out += digits[0];
}

std::uint32_t Adler32(std::uint32_t adler, std::string_view bytes)
{
    // The most bytes whose sums cannot overflow 32 bits before the modulo.
    constexpr std::size_t kBlock = 5552;
    constexpr std::uint32_t kBase = 65521;
    std::uint32_t a = adler & 0xFFFF;
    std::uint32_t b = adler >> 16;
    while (!bytes.empty())
    {
        const std::size_t count = bytes.size() < kBlock ? bytes.size() : kBlock;
        for (std::size_t i = 0; i < count; ++i)
        {
            // The cast keeps bytes from 0x80 up from being added as negative numbers where char is
            // signed.
            a += static_cast<unsigned char>(bytes[i]);
            b += a;
        }
        a %= kBase;
        b %= kBase;
        bytes.remove_prefix(count);
    }
    return b << 16 | a;
}
