// Linked into a test build of kiv-cli: arms faults of the file-call seam before main() runs, from
// - KIV_ALLOCATION_FAULT="MIN" (every allocation of at least MIN bytes fails), "MIN:N" (the Nth of them
//   and every later one) or "MIN:N:once" (the Nth alone);
// - KIV_STALL_WRITE="N": the Nth write waits for a signal for ever, so that a test can stop the program
//   in the middle of a file without racing it.
#include "platform/FileCalls.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
bool ArmStallFromEnvironment()
{
    const char* text = std::getenv("KIV_STALL_WRITE");
    if (!text)
        return false;
    const auto stall = []
    {
        for (;;)
            ::pause();
    };
    ArmFileFaults({CFileFault(EFileCall::Write, static_cast<unsigned>(std::stoul(text)), stall)});
    return true;
}

bool ArmFromEnvironment()
{
    const char* text = std::getenv("KIV_ALLOCATION_FAULT");
    if (!text)
        return false;
    const std::string value = text;
    CAllocationFault fault;
    fault.nMinBytes = std::stoull(value);
    if (const std::size_t colon = value.find(':'); colon != std::string::npos)
        fault.nCall = static_cast<unsigned>(std::stoul(value.substr(colon + 1)));
    fault.bAndAfter = value.find(":once") == std::string::npos;
    ArmAllocationFault(fault);
    return true;
}

const bool g_bArmed = ArmFromEnvironment();
const bool g_bStallArmed = ArmStallFromEnvironment();
} // namespace
