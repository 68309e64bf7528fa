/*
 * Recognises a Kiv patch by its first bytes and passes the reading on to ReadKivPatch.
 */
#include "patch/ReadPatch.h"

#include "patch/ReadKivPatch.h"

std::optional<EPatchKind> PatchKindOf(std::string_view start)
{
    if (IsKivPatch(start))
        return EPatchKind::Kiv;
    return std::nullopt;
}

CPatchReadEnd ReadPatch(EPatchKind kind, CPatchInput& in, bool bReverse, IPatchSink& sink)
{
    switch (kind)
    {
    case EPatchKind::Kiv:
        break;
    }
    return ReadKivPatch(in, bReverse, sink);
}
