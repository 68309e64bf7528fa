/*
 * Formats through localtime_r and strftime; a failed conversion or a text too long for the buffer
 * gives an empty string.
 */
#include "platform/LocalTime.h"

std::string FormatLocalTime(std::time_t time)
{
    std::tm local = {};
    if (::localtime_r(&time, &local) == nullptr)
        return std::string();
    char text[128];
    std::size_t length = std::strftime(text, sizeof text, "%x %X", &local);
    return std::string(text, length);
}
