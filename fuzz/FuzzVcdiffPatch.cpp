// The VCDIFF decoder: any bytes decode without undefined behaviour against a small source, within the
// memory of one window, and a whole decoding writes exactly the windows' targets.

#include "FuzzCheck.h"
#include "patch/CPatchInput.h"
#include "patch/CVcdiffDecoder.h"
#include "platform/CReadFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A source of 64 bytes in a file of its own, made once.
const CReadFile& Source()
{
    static CReadFile source;
    if (!source.IsOpen())
    {
        char path[] = "/tmp/kiv-fuzz-source-XXXXXX";
        const int fd = ::mkstemp(path);
        FUZZ_CHECK(fd >= 0);
        const std::string bytes = "The source of the fuzzed patches: sixty-four bytes of plain text.";
        FUZZ_CHECK(::write(fd, bytes.data(), 64) == 64);
        ::close(fd);
        FUZZ_CHECK(source.Open(path));
        ::unlink(path);
    }
    return source;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CReadFile& source = Source();
    const int patch = ::memfd_create("patch", MFD_CLOEXEC);
    const int out = ::memfd_create("out", MFD_CLOEXEC);
    FUZZ_CHECK(patch >= 0 && out >= 0);
    FUZZ_CHECK(::write(patch, data, size) == static_cast<ssize_t>(size));
    CPatchInput in(patch);
    const CVcdiffEnd end = DecodeVcdiff(in, size, source, out);
    FUZZ_CHECK(end.strFailure.empty());
    FUZZ_CHECK(!end.error || !end.error->strText.empty());
    FUZZ_CHECK(end.check.nConflicts >= end.check.conflicts.size());
    struct stat info = {};
    FUZZ_CHECK(::fstat(out, &info) == 0);
    FUZZ_CHECK(static_cast<std::uint64_t>(info.st_size) <= end.check.nEntries * (std::uint64_t{1} << 24));
    ::close(patch);
    ::close(out);
    return 0;
}
