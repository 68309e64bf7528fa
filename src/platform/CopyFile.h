#pragma once

#include "platform/CFileIdentity.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CReadFile;

// Called after each chunk with the bytes copied so far and the source's size; returning false cancels
// the copy.
using FCopyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// How a copy ended: complete and renamed over target; cancelled by the progress callback; failed (strReason
// says what failed and why, with the system's text); the source no longer in the state it had to be in
// (target untouched); target no longer what the rename was allowed to replace (left as it was, the copy
// removed); or renamed over target, but the folder could not be put on the device (the rename may not
// survive a crash, and whatever was at target is gone).
enum class ECopyEnd
{
    Copied,
    Cancelled,
    Failed,
    SourceChanged,
    TargetChanged,
    NotSynced
};

struct CCopyResult
{
    bool bOk = false; // eEnd is Copied
    ECopyEnd eEnd = ECopyEnd::Failed;
    std::string strReason;
    int nError = 0; // the system's error number of the step that failed, when one did
};

// What the rename may replace at target: whatever is there, nothing (a file that appears meanwhile is
// left alone), or only the file agreed to (the same file with the same size and modification time;
// another file there is left alone).
enum class ETargetRule
{
    Any,
    Nothing,
    Agreed
};

// The terms of a copy: the state the source must be in before the bytes are copied and again just before
// the rename (unset: the state found when the copy begins), and what the rename may replace.
struct CCopyTerms
{
    std::optional<CFileIdentity> source;
    ETargetRule eTarget = ETargetRule::Any;
    CFileIdentity agreed; // with ETargetRule::Agreed
};

// What a temporary copy to target is named while it is made: target + this + six random characters.
inline constexpr const char* kIncompleteCopySuffix = ".incomplete-";

// Copies the regular file open as source to target so that target is only ever as it was or a complete
// copy. The bytes go to a new temporary file beside target (O_EXCL, holes of a sparse source kept), which
// gets the source's mode bits, is put on the device (fsync) and is renamed over target only when it is
// as long as the source and the source is still in the state terms give; the rename replaces only what
// terms allow (renameat2: RENAME_NOREPLACE, or RENAME_EXCHANGE checked and undone when another file came
// out); then the folder is put on the device. A copy that fails or is cancelled removes its temporary
// file and leaves target untouched; one that is killed leaves only the temporary file, locked while it is
// written, which RemoveIncompleteCopies removes. target itself is never opened, followed or changed
// before the rename.
CCopyResult CopyFileReplacing(const CReadFile& source, const std::string& target,
                              const FCopyProgress& progress, const CCopyTerms& terms = {});

// Removes the temporary files that killed copies to target left beside it: regular files named
// target + kIncompleteCopySuffix + anything, that no running copy holds locked and that are none of the
// files in keep.
void RemoveIncompleteCopies(const std::string& target, const std::vector<CFileIdentity>& keep);

// The system's text for the error number, as strerror gives it.
std::string ErrorText(int error);
