/*
 * Puts a byte count into words, singular for exactly 1.
 */
#include "document/CountOfBytes.h"

std::string CountOfBytes(std::uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}
