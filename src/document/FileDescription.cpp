#include "document/FileDescription.h"

#include "document/GroupThousands.h"
#include "platform/LocalTime.h"

std::string FileDescription(std::uint64_t size, std::time_t modified)
{
    return "Size: " + GroupThousands(size) + " bytes,\r\nModified: " + FormatLocalTime(modified);
}
