#pragma once

#include <cstdint>
#include <fstream>
#include <string>

// The bytes a process has read so far (rchar of /proc/PROCESS/io: every read, from the page cache too);
// process is a number or "self".
inline std::uint64_t BytesRead(const std::string& process)
{
    std::ifstream io("/proc/" + process + "/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}
