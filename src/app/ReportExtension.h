#pragma once

#include "reports/SaveReport.h"

#include <string>

// The report path for the name the save dialog returned: unless the file name already ends in the
// type's extension (compared without regard to case), that extension is appended. bAppended tells
// whether it was.
std::string CompleteReportPath(const std::string& name, EReportFormat format, bool& bAppended);
