// The IPS reader: any bytes read without undefined behaviour; a patch read whole checks and applies to a
// small file without reaching past 16 MiB and 64 KiB, whatever its records claim.

#include "FuzzCheck.h"
#include "patch/CIpsPatch.h"
#include "patch/CPatchInput.h"

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = ::memfd_create("patch", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::write(fd, data, size) == static_cast<ssize_t>(size));
    CPatchInput in(fd);
    CIpsPatch patch;
    const std::optional<CPatchError> error = patch.Read(in);
    ::close(fd);
    if (error)
    {
        FUZZ_CHECK(!error->strText.empty() && error->strWhere.rfind("offset ", 0) == 0);
        return 0;
    }
    const std::string file = "abcdefghijklmnop";
    const CPatchCheck check = patch.Check(file);
    FUZZ_CHECK(check.nConflicts >= check.conflicts.size());
    FUZZ_CHECK(check.conflicts.size() <= CPatchCheck::kListedConflicts);
    if (check.nConflicts == 0)
        FUZZ_CHECK(patch.Apply(file).size() <= (std::size_t{1} << 24) + 0xFFFF);
    return 0;
}
