#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// "Size: %s,\r\nModified: %s" (the size as CountOfBytes gives it): how a file of size bytes, last
// modified at modified, is described.
std::string FileDescription(std::uint64_t size, std::time_t modified);
