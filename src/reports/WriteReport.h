#pragma once

#include "reports/CReportFile.h"
#include "reports/IReportForm.h"

#include <string>

class CComparisonState;

// The common course of the report writers: preamble, one piece per record with progress, drain and the
// form's question on Esc (Yes stops the rows, the trailer still follows), trailer. The buffer is flushed
// before every question and at the end. A failed write shows the write error for name and stops; the
// file keeps the complete pieces before the failure. Returns true when everything was written.
bool WriteReport(CComparisonState& state, IReportForm& form, CReportFile& file, const std::string& name);

// "Cannot write the file %s" / "Error Writing File" after ending the busy state.
void ShowWriteError(CComparisonState& state, const std::string& name);
