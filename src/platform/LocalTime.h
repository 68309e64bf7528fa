#pragma once

#include <ctime>
#include <string>

// The time in the local time zone formatted with "%x %X", the date and time of the user's locale (the
// program calls setlocale(LC_ALL, "") at start).
std::string FormatLocalTime(std::time_t time);
