#include "document/CountOfBytes.h"

#include "document/GroupThousands.h"

std::string CountOfBytes(std::uint64_t count)
{
    return GroupThousands(count) + (count == 1 ? " byte" : " bytes");
}
