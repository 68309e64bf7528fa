#pragma once

#include "document/CResult.h"

#include <string>

class CComparisonState;

// Moves the workbook an export wrote at source to target, which the person chose: an atomic copy that
// replaces target only once it is complete (CopyFileReplacing), then source removed. Never over one of
// the compared files. A failure says "Cannot write the file %s" with the target and why; source is then
// left where it was.
CResult SaveWorkbookAs(const CComparisonState& state, const std::string& source, const std::string& target);
