// The floor of a comparison on this machine: both files read in parallel, in blocks of the comparison's
// size into page-aligned buffers, and compared with memcmp; nothing else. The benchmark times it beside
// kiv-cli on the same threads, so that the gap to what the machine allows is a printed ratio.
//
//   kiv-floor THREADS FIRST SECOND    exit 0 when the files are equal, 1 when they differ, 2 on trouble
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr std::size_t kBlock = 128 * 1024;
constexpr std::size_t kPage = 4096;

struct CFloor
{
    int nFirst = -1;
    int nSecond = -1;
    std::uint64_t nSize = 0;
    std::atomic<std::uint64_t> nNextBlock = 0;
    std::atomic<bool> bDiffer = false;
    std::atomic<bool> bFailed = false;

    bool ReadBlock(int fd, std::uint64_t at, std::size_t count, unsigned char* buffer)
    {
        std::size_t done = 0;
        while (done < count)
        {
            const ssize_t got = ::pread(fd, buffer + done, count - done, static_cast<off_t>(at + done));
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

    void Work()
    {
        auto* first = static_cast<unsigned char*>(std::aligned_alloc(kPage, kBlock));
        auto* second = static_cast<unsigned char*>(std::aligned_alloc(kPage, kBlock));
        for (std::uint64_t block = nNextBlock++; block * kBlock < nSize && !bFailed; block = nNextBlock++)
        {
            const std::uint64_t at = block * kBlock;
            const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, nSize - at));
            if (!ReadBlock(nFirst, at, count, first) || !ReadBlock(nSecond, at, count, second))
                bFailed = true;
            else if (std::memcmp(first, second, count) != 0)
                bDiffer = true;
        }
        std::free(first);
        std::free(second);
    }
};

std::uint64_t SizeOf(int fd)
{
    struct stat info = {};
    return ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || std::atoi(argv[1]) < 1)
    {
        std::fprintf(stderr, "usage: kiv-floor THREADS FIRST SECOND\n");
        return 2;
    }
    CFloor floor;
    floor.nFirst = ::open(argv[2], O_RDONLY | O_CLOEXEC);
    floor.nSecond = ::open(argv[3], O_RDONLY | O_CLOEXEC);
    if (floor.nFirst < 0 || floor.nSecond < 0)
    {
        std::fprintf(stderr, "kiv-floor: cannot open the files\n");
        return 2;
    }
    const std::uint64_t first = SizeOf(floor.nFirst);
    const std::uint64_t second = SizeOf(floor.nSecond);
    floor.nSize = std::min(first, second);
    std::vector<std::thread> threads;
    for (int i = 0; i < std::atoi(argv[1]); ++i)
        threads.emplace_back([&floor] { floor.Work(); });
    for (std::thread& thread : threads)
        thread.join();
    if (floor.bFailed)
    {
        std::fprintf(stderr, "kiv-floor: cannot read the files\n");
        return 2;
    }
    return floor.bDiffer || first != second ? 1 : 0;
}
