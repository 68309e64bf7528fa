#pragma once

#include "reports/SaveReport.h"

#include <string>

// The report path for the name the save dialog returned: unless the file name already ends in the
// type's extension (compared without regard to case), that extension is appended. bAppended tells
// whether it was.
// The text after the last dot of the file name (a dot in a folder name does not count), lower case;
// empty when there is none.
std::string LowerExtension(const std::string& name);
std::string CompleteReportPath(const std::string& name, EReportFormat format, bool& bAppended);
