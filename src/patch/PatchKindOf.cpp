/*
 * Recognises a patch by its first bytes, trying one signature after another; a start too short for
 * a signature simply does not match.
 */
#include "patch/PatchKindOf.h"

#include "patch/CVcdiffDecoder.h"
#include "patch/IpsFormat.h"
#include "patch/ReadKivPatch.h"

std::optional<EPatchKind> PatchKindOf(std::string_view start)
{
    if (IsKivPatch(start))
        return EPatchKind::Kiv;
    if (start.substr(0, kIpsHeader.size()) == kIpsHeader)
        return EPatchKind::Ips;
    if (IsVcdiffPatch(start))
        return EPatchKind::Vcdiff;
    return std::nullopt;
}
