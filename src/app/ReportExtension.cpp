/*
 * Turns the name a save dialog returned into a report's path. CompleteReportPath appends the
 * format's extension unless LowerExtension finds it there already: for Csv, "a.CSV" stays as it is
 * and "a.txt" becomes "a.txt.csv".
 */
#include "app/ReportExtension.h"

#include <algorithm>
#include <cctype>

namespace
{
const char* ExtensionOf(EReportFormat format)
{
    switch (format)
    {
    case EReportFormat::Csv:
        return "csv";
    case EReportFormat::Xml:
        return "xml";
    case EReportFormat::Text:
    case EReportFormat::Script:
        break;
    }
    return "txt";
}
} // namespace

std::string LowerExtension(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = name.substr(dot + 1);
    // std::tolower does not accept negative values, which a plain char above 0x7F may have; hence
    // the unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string CompleteReportPath(const std::string& name, EReportFormat format, bool& bAppended)
{
    const std::string extension = ExtensionOf(format);
    bAppended = LowerExtension(name) != extension;
    return bAppended ? name + "." + extension : name;
}
