/*
 * Settles a patch's kind by the extension its path already has, or else by the chosen filter,
 * whose extension is then appended.
 */
#include "app/PatchExtension.h"

#include "app/ReportExtension.h"

#include <algorithm>
#include <iterator>

namespace
{
const char* ExtensionOf(EPatchKind kind)
{
    switch (kind)
    {
    case EPatchKind::Vcdiff:
        return "vcdiff";
    case EPatchKind::Ips:
        return "ips";
    case EPatchKind::Kiv:
        break;
    }
    return "kivpatch";
}
} // namespace

EPatchKind CompletePatchPath(std::string& path, int filter, bool& bAppended)
{
    const std::string extension = LowerExtension(path);
    for (const EPatchKind kind : kPatchKindOfFilter)
        if (extension == ExtensionOf(kind))
        {
            bAppended = false;
            return kind;
        }
    // The clamp keeps the index inside the table: a filter of -1 takes entry 0, and one past the
    // end takes the last.
    const EPatchKind kind =
        kPatchKindOfFilter[std::clamp<int>(filter, 0, static_cast<int>(std::size(kPatchKindOfFilter)) - 1)];
    path += std::string(".") + ExtensionOf(kind);
    bAppended = true;
    return kind;
}
