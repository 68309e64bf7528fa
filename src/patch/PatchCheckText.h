#pragma once

#include "patch/CPatchApplier.h"

#include <string>

// What the window says of a patch checked against a file, before anything is asked or written.

// "The Kiv patch", "The IPS patch", "The VCDIFF patch".
std::string PatchKindText(EPatchKind kind);
// The entries and bytes the patch changes, whether the file's SHA-256 is the patch's source, and, for a
// check that found conflicts, the first of them (address, line of a Kiv patch, expected, found) with the
// count of the rest; an already applied patch says so instead of the hash.
std::string CheckText(const CApplyEnd& end);
// After the writing: the entries and bytes written, and whether the result's SHA-256 is the target's.
std::string AppliedText(const CApplyEnd& end);
