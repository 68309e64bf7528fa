#pragma once

#include "platform/CFileIdentity.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CReadFile;

// Called after each chunk with the bytes copied so far and the source's size; returning false cancels
// the copy.
using FCopyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// How a copy ended: complete, cancelled by the progress callback, or failed (strReason says what failed
// and why, with the system's text).
struct CCopyResult
{
    bool bOk = false;
    bool bCancelled = false;
    std::string strReason;
};

// What a temporary copy to target is named while it is made: target + this + six random characters.
inline constexpr const char* kIncompleteCopySuffix = ".incomplete-";

// Copies the regular file open as source to target so that target is only ever as it was or a complete
// copy. The bytes go to a new temporary file beside target (O_EXCL, holes of a sparse source kept), which
// gets the source's mode bits, is put on the device (fsync) and is renamed over target only when it is
// as long as the source and the source has not changed meanwhile; then the folder is put on the device.
// A copy that fails or is cancelled removes its temporary file and leaves target untouched; one that is
// killed leaves only the temporary file, locked while it is written, which RemoveIncompleteCopies
// removes. target itself is never opened, followed or changed before the rename.
CCopyResult CopyFileReplacing(const CReadFile& source, const std::string& target,
                              const FCopyProgress& progress);

// Removes the temporary files that killed copies to target left beside it: regular files named
// target + kIncompleteCopySuffix + anything, that no running copy holds locked and that are none of the
// files in keep.
void RemoveIncompleteCopies(const std::string& target, const std::vector<CFileIdentity>& keep);

// The system's text for the error number, as strerror gives it.
std::string ErrorText(int error);
