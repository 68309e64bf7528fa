#pragma once

#include "patch/IPatchSink.h"

#include <string_view>

class CPatchInput;

// Reads a Kiv patch from in into sink, reversed when bReverse (source and target, removals and
// insertions, X and Y, OLD and NEW swapped). The first line is "kiv-patch 1"; "source SIZE SHA256" and
// "target SIZE SHA256" follow before the first entry; every line, the last too, ends with a line feed;
// lines that begin with "#" and empty lines are comments. Addresses and bytes take hexadecimal digits of
// either case. An entry that lies past the sizes given, overlaps another, comes out of order or leaves
// stretches of different lengths between the entries is bad, as is one "!" whose OLD and NEW differ in
// length: the error names the line. A field is read as it comes, so a line of any length costs nothing
// beyond the sink's pieces.
CPatchReadEnd ReadKivPatch(CPatchInput& in, bool bReverse, IPatchSink& sink);

// Whether the patch file's first bytes are those of a Kiv patch.
bool IsKivPatch(std::string_view start);
