#pragma once

#include "patch/IPatchSink.h"

#include <optional>
#include <string_view>

class CPatchInput;

// The kind of patch whose file begins with start (its first bytes, at least 16 when the file has them),
// or nothing when it is none that Kiv reads.
std::optional<EPatchKind> PatchKindOf(std::string_view start);

// Reads a patch of kind from in into sink (reversed when bReverse, which only a Kiv patch can be).
CPatchReadEnd ReadPatch(EPatchKind kind, CPatchInput& in, bool bReverse, IPatchSink& sink);
