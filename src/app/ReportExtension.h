#pragma once

#include <string>

// Save As: the save dialog's filters in their order, and the extension each one stands for.
enum class EReportType
{
    Text = 0,
    Csv = 1,
    Xml = 2
};

// The report path for the name the save dialog returned: unless the file name already ends in the
// type's extension (compared without regard to case), that extension is appended. bAppended tells
// whether it was.
std::string CompleteReportPath(const std::string& name, EReportType type, bool& bAppended);
