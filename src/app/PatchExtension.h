#pragma once

#include "patch/CPatch.h"

#include <string>

// The kinds of patch in the order of the Save Patch dialog's filters.
inline constexpr EPatchKind kPatchKindOfFilter[] = {EPatchKind::Kiv, EPatchKind::Vcdiff, EPatchKind::Ips};

// The kind and path of the patch for the name the save dialog returned with the filter at index: a name
// that ends in one of the kinds' extensions (.kivpatch, .vcdiff, .ips, compared without regard to case)
// chooses that kind; any other name gets the filter's extension appended, which bAppended tells.
EPatchKind CompletePatchPath(std::string& path, int filter, bool& bAppended);
