#include "reports/SaveReport.h"

#include "compare/CComparisonState.h"
#include "reports/CCsvReport.h"
#include "reports/CTextReport.h"
#include "reports/CXmlReport.h"
#include "reports/WriteReport.h"

#include <memory>
#include <sys/stat.h>

namespace
{
std::unique_ptr<IReportForm> MakeForm(const CComparisonState& state, EReportFormat format)
{
    CReportLook look{state.m_settings.m_bAdditional, state.m_nRadix, state.m_bOemDecode, state.m_strFirstPath,
                     state.m_strSecondPath};
    switch (format)
    {
    case EReportFormat::Csv:
        return std::make_unique<CCsvReport>(std::move(look));
    case EReportFormat::Xml:
        return std::make_unique<CXmlReport>(std::move(look));
    case EReportFormat::Text:
        break;
    }
    return std::make_unique<CTextReport>(std::move(look));
}
} // namespace

bool SaveReport(CComparisonState& state, EReportFormat format, const std::string& path)
{
    CReportFile file;
    if (IsComparedFile(state, path) || !file.Create(path))
    {
        ShowWriteError(state, path);
        return false;
    }
    const std::unique_ptr<IReportForm> form = MakeForm(state, format);
    return WriteReport(state, *form, file, path);
}

bool SaveReportTo(CComparisonState& state, EReportFormat format, int fd, const std::string& name)
{
    CReportFile file;
    file.Attach(fd);
    const std::unique_ptr<IReportForm> form = MakeForm(state, format);
    return WriteReport(state, *form, file, name);
}

void SaveAsText(CComparisonState& state, const std::string& path)
{
    SaveReport(state, EReportFormat::Text, path);
}

void SaveAsCsv(CComparisonState& state, const std::string& path)
{
    SaveReport(state, EReportFormat::Csv, path);
}

void SaveAsXml(CComparisonState& state, const std::string& path)
{
    SaveReport(state, EReportFormat::Xml, path);
}

bool IsComparedFile(const CComparisonState& state, const std::string& path)
{
    struct stat report = {};
    if (::stat(path.c_str(), &report) != 0)
        return false;
    for (const std::string* compared : {&state.m_strFirstPath, &state.m_strSecondPath})
    {
        struct stat file = {};
        if (!compared->empty() && ::stat(compared->c_str(), &file) == 0 && file.st_dev == report.st_dev &&
            file.st_ino == report.st_ino)
            return true;
    }
    return false;
}
