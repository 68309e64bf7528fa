#include "reports/SaveReport.h"

#include "document/CComparisonState.h"
#include "document/CLongOperation.h"
#include "platform/CFileIdentity.h"
#include "reports/CCsvReport.h"
#include "reports/CTextReport.h"
#include "reports/CXmlReport.h"

#include <memory>

namespace
{
std::unique_ptr<CReportSink> MakeSink(const CComparisonState& state, EReportFormat format, CReportFile& file)
{
    const std::string& first = state.Slot(kFirstSide).m_strPath;
    const std::string& second = state.Slot(kSecondSide).m_strPath;
    switch (format)
    {
    case EReportFormat::Csv:
        return std::make_unique<CCsvReport>(file, first, second);
    case EReportFormat::Xml:
        return std::make_unique<CXmlReport>(file, first, second);
    case EReportFormat::Text:
        break;
    }
    return std::make_unique<CTextReport>(file, first, second);
}

CWriteResult Failed(CLongOperation& operation, const std::string& name)
{
    operation.Fail(MakeMessage(EMessage::CannotWriteFile, name));
    return {EWriteOutcome::Failed, std::string(), 0};
}

CWriteResult Write(CComparisonState& state, EReportFormat format, CReportFile& file, const std::string& name,
                   CLongOperation& operation)
{
    const std::unique_ptr<CReportSink> sink = MakeSink(state, format, file);
    const CWriteResult result = WriteRecords(state.m_arrDiscrepancies, LookOf(state), *sink, operation);
    if (!file.Close() || result.eOutcome == EWriteOutcome::Failed)
        return Failed(operation, name);
    return result;
}
} // namespace

CWriteResult SaveReport(CComparisonState& state, EReportFormat format, const std::string& path)
{
    CLongOperation operation(state.Host(), state.m_busy);
    CReportFile file;
    if (IsComparedFile(state, path) || !file.Create(path))
        return Failed(operation, path);
    return Write(state, format, file, path, operation);
}

CWriteResult SaveReportTo(CComparisonState& state, EReportFormat format, int fd, const std::string& name)
{
    CLongOperation operation(state.Host(), state.m_busy);
    CReportFile file;
    file.Attach(fd);
    return Write(state, format, file, name, operation);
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
    const std::optional<CFileIdentity> report = IdentityOfPath(path);
    if (!report)
        return false;
    for (const ESide side : {kFirstSide, kSecondSide})
    {
        const std::string& compared = state.Slot(side).m_strPath;
        const std::optional<CFileIdentity> file = compared.empty() ? std::nullopt : IdentityOfPath(compared);
        if (file && file->IsSameFile(*report))
            return true;
    }
    return false;
}
