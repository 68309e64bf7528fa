#pragma once

#include "document/CMessage.h"
#include "document/CRunEnd.h"

#include <string>

// The texts that say how a run ended, wherever it is said: the summary box, status pane 1, the reports.

// The box at the end of a run: "The comparison is completed." and the summary after a completed run,
// where it stopped and the summary after a run stopped early, "The file %s changed while it was compared"
// with strChangedPath after a run that failed so. strSummary is "The number of discrepancies found: N"
// (or an aligned run's counts), or "No discrepancies are found." after a completed run only.
CMessage RunEndMessage(const CRunEnd& end, const std::string& strSummary, const std::string& strChangedPath);

// Status pane 1 after the run: strCompleted after a completed run, otherwise the ending before strCounts
// ("Interrupted. " and "Discrepancies: N").
std::string RunEndPaneText(const CRunEnd& end, const std::string& strCompleted, const std::string& strCounts);

// One line, without its line feed, that a report of a run that did not complete ends with: the first
// line of RunEndMessage, with the file's name escaped (EscapeName). Empty after a completed run, and after
// a failure that left no results.
std::string RunEndNote(const CRunEnd& end, const std::string& strChangedPath);
