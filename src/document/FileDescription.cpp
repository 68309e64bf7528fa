/*
 * Describes a file in two lines, its grouped size and its local modification time.
 */
#include "document/FileDescription.h"

#include "document/CountOfBytes.h"
#include "platform/LocalTime.h"

std::string FileDescription(std::uint64_t size, std::time_t modified)
{
    return "Size: " + CountOfBytes(size) + ",\r\nModified: " + FormatLocalTime(modified);
}
