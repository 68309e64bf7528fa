// Linked into a test build of kiv-cli: arms the allocation fault of the file-call seam before main()
// runs, from KIV_ALLOCATION_FAULT="MIN" (every allocation of at least MIN bytes fails), "MIN:N" (the
// Nth of them and every later one) or "MIN:N:once" (the Nth alone).
#include "platform/FileCalls.h"

#include <cstdlib>
#include <string>

namespace
{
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
} // namespace
