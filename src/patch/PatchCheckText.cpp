/*
 * Puts the outcome of checking or writing a patch into sentences for a person. CheckText and
 * AppliedText start from the same count of entries and bytes; CheckText then adds the hash's
 * verdict and, for conflicts, a list of them. Each function builds its text from its argument
 * alone and keeps no state.
 */
#include "patch/PatchCheckText.h"

#include "document/CountOfBytes.h"
#include "document/GroupThousands.h"
#include "reports/ReportFormat.h"

namespace
{
// "3 entries (5 bytes)", "1 entry (1 byte)".
std::string EntriesAndBytes(const CPatchCheck& check)
{
    return GroupThousands(check.nEntries) + (check.nEntries == 1 ? " entry (" : " entries (") +
           CountOfBytes(check.nChangedBytes) + ")";
}

std::string HashText(const CPatchCheck& check)
{
    // Asked first, since without hashes in the patch there is nothing to compare the file's with.
    if (!check.bHashes)
        return "The patch gives no SHA-256 of the file it was made from.";
    if (check.SourceHashMatches())
        return "The file's SHA-256 is the patch's source.";
    return "The file's SHA-256 is not the patch's source: the result's SHA-256 cannot be checked.";
}

std::string ConflictsText(const CApplyEnd& end)
{
    const CPatchCheck& check = end.check;
    std::string text = GroupThousands(check.nConflicts) + " of " + GroupThousands(check.nEntries) +
                       " entries do not match the file:";
    // The line number is added for a Kiv patch alone. An empty strFound is worded as the end of
    // the file.
    for (const CPatchConflict& conflict : check.conflicts)
        text += "\nat " + FormatXmlAddress(conflict.nAddress) +
                (end.eKind == EPatchKind::Kiv ? " (line " + std::to_string(conflict.nLine) + ")" : "") +
                ": expected " + conflict.strExpected + ", found " +
                (conflict.strFound.empty() ? "the end of the file" : conflict.strFound);
    // nConflicts counts all conflicts while the list may hold fewer: 25 counted and 20 listed end
    // in "and 5 more".
    if (check.nConflicts > check.conflicts.size())
        text += "\nand " + GroupThousands(check.nConflicts - check.conflicts.size()) + " more";
    return text + "\n\nNothing was written.";
}
} // namespace

std::string PatchKindText(EPatchKind kind)
{
    switch (kind)
    {
    case EPatchKind::Ips:
        return "The IPS patch";
    case EPatchKind::Vcdiff:
        return "The VCDIFF patch";
    case EPatchKind::Kiv:
        break;
    }
    return "The Kiv patch";
}

std::string CheckText(const CApplyEnd& end)
{
    const std::string changes = "It changes " + EntriesAndBytes(end.check) + ".\n";
    switch (end.eOutcome)
    {
    case EApplyOutcome::AlreadyApplied:
        return changes + "The patch is already applied: nothing was written.";
    case EApplyOutcome::Conflicts:
        return changes + HashText(end.check) + "\n\n" + ConflictsText(end);
    default:
        break;
    }
    return changes + HashText(end.check);
}

std::string AppliedText(const CApplyEnd& end)
{
    // The verb follows the number of entries, not of bytes: "1 entry (5 bytes) was written."
    return EntriesAndBytes(end.check) + (end.check.nEntries == 1 ? " was written." : " were written.") +
           (end.bTargetHashChecked ? "\nIts SHA-256 is now the patch's target." : "");
}
