#pragma once

#include "compare/ESide.h"
#include "reports/WriteRecords.h"

#include <string>

class CComparisonState;

// Writes to path the Kiv patch of what the repair of the file of side edited would write now: the master's
// byte over the edited file's at every ticked row, and nothing else. Its source is the edited file as it
// is, its target the edited file as the repair would leave it (the SHA-256 of both read from the edited
// file, the ticked bytes put in for the target's). The results must be those of the files open now
// (ResultsEditable), else Failed. Writing shows the progress bar and Esc asks "Interrupt saving the
// patch?" (Interrupted, path as it was); path is replaced only when the patch is complete.
CWriteResult SaveTickedPatch(CComparisonState& state, ESide edited, const std::string& path);
