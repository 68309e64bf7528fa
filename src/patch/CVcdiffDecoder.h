#pragma once

#include "patch/CPatchChecker.h"
#include "patch/CVcdiffAddressCache.h"
#include "patch/IPatchSink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CPatchInput;
class CReadFile;

// How decoding a VCDIFF patch ended: what it found (each window an entry; a window whose Adler-32 is not
// that of its target, or whose source segment lies past the end of the file, a conflict), and the place
// of a bad patch or the reason of a failed read or write.
struct CVcdiffEnd
{
    CPatchCheck check;
    std::optional<CPatchError> error;
    std::string strFailure;
    bool bStopped = false; // the watch stopped it between two windows
};

// Decodes a VCDIFF patch (RFC 3284: the default code table, the address caches, VCD_SOURCE and
// VCD_TARGET windows, xdelta3's application header and Adler-32 window checksum) against the source file
// into out, a descriptor open for reading and writing (a VCD_TARGET window copies from what was written
// there). Secondary compression and application-defined code tables are refused. Memory stays within a
// window of 16 MiB and its delta encoding of 64 MiB, whatever the patch declares. After each window the
// watch, when given, sees the patch's bytes read and its size; false stops the decoding there.
CVcdiffEnd DecodeVcdiff(CPatchInput& in, std::uint64_t patchSize, const CReadFile& source, int out,
                        const CForwardReader::CWatch& watch = {});

// Whether the patch file's first bytes are those of a VCDIFF patch.
bool IsVcdiffPatch(std::string_view start);
