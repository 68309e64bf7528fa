// Makes a benchmark fixture: inverts COUNT single bytes of FILE in place, evenly spread over it.
//
//   kiv-flip-bytes FILE COUNT
#include "platform/CReadFile.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// Nothing is written until both the descriptor and the reader have the file and COUNT is known to
// fit. A failure in the loop leaves the bytes inverted so far as they are.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: kiv-flip-bytes FILE COUNT\n");
        return 2;
    }
    CReadFile reader;
    const std::uint64_t count = std::strtoull(argv[2], nullptr, 10);
    int fd = ::open(argv[1], O_RDWR | O_CLOEXEC);
    // A zero count would divide by zero below, and a count above the size would make the step
    // zero. An empty file therefore fails with every count.
    if (fd < 0 || !reader.Open(argv[1]) || count == 0 || count > reader.Size())
    {
        std::fprintf(stderr, "kiv-flip-bytes: cannot use %s\n", argv[1]);
        return 2;
    }
    const std::uint64_t step = reader.Size() / count;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        // The middle of each step: 10 bytes and COUNT 3 give step 3 and offsets 1, 4 and 7. The
        // step is at least 1, so no byte is inverted twice.
        const std::uint64_t at = i * step + step / 2;
        unsigned char byte = 0;
        if (reader.Read(at, &byte, 1) != 1)
            return 2;
        byte = static_cast<unsigned char>(~byte);
        if (::pwrite(fd, &byte, 1, static_cast<off_t>(at)) != 1)
        {
            std::perror("kiv-flip-bytes");
            return 2;
        }
    }
    return ::close(fd) == 0 ? 0 : 2;
}
