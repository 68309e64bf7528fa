/*
 * Writes a byte count as text with its unit, the number grouped or plain, the noun chosen in one
 * place.
 */
#include "document/CountOfBytes.h"

#include "document/GroupThousands.h"

namespace
{
const char* Unit(std::uint64_t count)
{
    return count == 1 ? " byte" : " bytes";
}
} // namespace

std::string CountOfBytes(std::uint64_t count)
{
    return GroupThousands(count) + Unit(count);
}

std::string CountOfBytesInDigits(std::uint64_t count)
{
    return std::to_string(count) + Unit(count);
}
