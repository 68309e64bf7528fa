#pragma once

#include "document/COptionValues.h"
#include "document/CResolvedSettings.h"
#include "document/CRunEnd.h"
#include "patch/CPatch.h"
#include "reports/WriteRecords.h"

#include <functional>
#include <optional>
#include <string>

class CComparisonState;
class CPatchHashes;
class CReportFile;

// Why a patch cannot be made from a comparison run with values that ended so, or nothing when it can: a
// patch describes the whole files, so the run must have compared them whole (no start, no byte count),
// kept every discrepancy it may (the limit of 1 000 000, which further passes go past) and not been
// interrupted.
std::optional<std::string> WhyNoPatch(const COptionValues& values, const CRunEnd& end);

// The same for the window, in its own words, from the settings the run was made with: nothing when a patch
// can be made of its results (a run that stopped at the limit included).
std::optional<std::string> WhyNoPatchOfResults(const CResolvedSettings& settings, const CRunEnd& end);

// Writes the patch of kind (Kiv's, IPS or VCDIFF) of the comparison that state holds, which ended as end
// (WhyNoPatch said nothing), to path: the files (with the SHA-256 of both for a Kiv patch), then
// every discrepancy and gap in order, and, for files of different sizes compared without alignment, the
// longer file's tail. What the kind cannot hold (an IPS address from 16 MiB on, a gap) fails with the
// reason. The hashes of a Kiv patch come from pHashes when it is given (started before the comparison,
// so that they run beside it), else they are computed here. Past the store's limit the rest of the files
// is compared again, with the run's mode and alignment, and written after each pass, until the end: the
// passes run in a state of their own (CFurtherPasses), so that state keeps the first run's results and
// summary. State is busy throughout; the entries show the progress and Esc asks. The patch replaces
// path only when it is complete (CReportFile, as a report does): a pass that a person interrupted gives
// Interrupted, a pass that failed (its message was shown) or a file that changed gives Failed, and path is
// then as it was. A failure to write carries "Cannot write the file %s" and why.
CWriteResult SavePatch(CComparisonState& state, EPatchKind kind, const CRunEnd& end, const std::string& path,
                       CPatchHashes* pHashes = nullptr);
// The course of every patch saved to a path: refused when path names one of the compared files, then
// write into the report file at path, which is put in place when write completed. A pipe or a device is
// written directly: when write did not complete, the result says that a part of the patch stays there.
CWriteResult SavePatchFile(const CComparisonState& state, const std::string& path,
                           const std::function<CWriteResult(CReportFile&)>& write);
// The same patch to a descriptor the caller has open (standard output); name stands for it in the
// failure message. What was written stays there when a later pass is interrupted or fails.
CWriteResult SavePatchTo(CComparisonState& state, EPatchKind kind, const CRunEnd& end, int fd,
                         const std::string& name, CPatchHashes* pHashes = nullptr);
