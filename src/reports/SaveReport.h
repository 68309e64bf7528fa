#pragma once

#include "reports/WriteRecords.h"

#include <string>

class CComparisonState;

// The three report formats, and kiv-cli's edit script (CScriptReport).
enum class EReportFormat
{
    Text,
    Csv,
    Xml,
    Script
};

// Writes the whole store of state to path in format, with the look of the records as it is now
// (LookOf), through WriteRecords. A file that cannot be created or written, and a path that names one
// of the compared files (by any name: a report there would truncate it; the file is left untouched),
// fail with "Cannot write the file %s: WHY" / "Error Writing File", which the result carries for the
// front end to show, and why (ErrorReason of the failed call); a written file keeps what was written. Every
// path out leaves state not busy. The result says how the writing ended and how many records it wrote.
CWriteResult SaveReport(CComparisonState& state, EReportFormat format, const std::string& path);
// The same report written to a descriptor the caller has open and keeps open (kiv-cli's standard
// output); name stands for it in the failure message.
CWriteResult SaveReportTo(CComparisonState& state, EReportFormat format, int fd, const std::string& name);

// The failure of a report to name: "Cannot write the file %s: WHY" / "Error Writing File", and why.
CWriteResult CannotWriteReport(const std::string& name, const std::string& why);

// True when path names one of the compared files (the same file, by any name).
bool IsComparedFile(const CComparisonState& state, const std::string& path);
