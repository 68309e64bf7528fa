#pragma once

#include "patch/CPatch.h"

#include <optional>
#include <string_view>

// The kind of patch whose file begins with start (its first bytes, at least 16 when the file has them),
// or nothing when it is none that Kiv reads.
std::optional<EPatchKind> PatchKindOf(std::string_view start);
