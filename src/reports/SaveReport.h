#pragma once

#include <string>

class CComparisonState;

// The three report writers. Each writes the whole store of state to path, with the layout chosen by the
// additional-options setting of the last comparison and the display radix and OEM switch as they are
// now, following the common course: preamble, one line or element per record with progress and Esc
// (the question through the host), trailer. A write failure shows "Cannot write the file %s" /
// "Error Writing File"; the file keeps what was written. Every path out leaves state not busy.
void SaveAsText(CComparisonState& state, const std::string& path);
void SaveAsCsv(CComparisonState& state, const std::string& path);
void SaveAsXml(CComparisonState& state, const std::string& path);

// The three formats, for callers that choose one at run time.
enum class EReportFormat
{
    Text,
    Csv,
    Xml
};

// SaveAsText, SaveAsCsv or SaveAsXml by format; returns false when the file could not be written.
// A path that names one of the compared files is refused with the write error and left untouched.
bool SaveReport(CComparisonState& state, EReportFormat format, const std::string& path);
// The same report written to a descriptor the caller has open and keeps open (kiv-cli's standard
// output); name stands for it in the failure message. Returns false when a write failed.
bool SaveReportTo(CComparisonState& state, EReportFormat format, int fd, const std::string& name);

// True when path names one of the compared files (the same file, by any name): a report written there
// would truncate it.
bool IsComparedFile(const CComparisonState& state, const std::string& path);
