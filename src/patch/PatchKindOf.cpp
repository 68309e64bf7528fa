#include "patch/PatchKindOf.h"

#include "patch/IpsFormat.h"
#include "patch/ReadKivPatch.h"

std::optional<EPatchKind> PatchKindOf(std::string_view start)
{
    if (IsKivPatch(start))
        return EPatchKind::Kiv;
    if (start.substr(0, kIpsHeader.size()) == kIpsHeader)
        return EPatchKind::Ips;
    return std::nullopt;
}
