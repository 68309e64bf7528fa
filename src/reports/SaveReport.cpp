/*
 * Saves the store of discrepancies as a report in one of four formats, to a path or to an open
 * descriptor. Both entry points start the long operation, ready a CReportFile and meet in Write,
 * which makes the sink for the format, runs WriteRecords and closes the file. Failures come back
 * in the result, with the reason taken from the sink or from errno.
 */
#include "reports/SaveReport.h"

#include "compare/CompareThreads.h"
#include "document/CComparisonState.h"
#include "document/CLongOperation.h"
#include "platform/CFileIdentity.h"
#include "platform/ErrorReason.h"
#include "reports/CCsvReport.h"
#include "reports/CScriptReport.h"
#include "reports/CTextReport.h"
#include "reports/CXmlReport.h"

#include <cerrno>
#include <memory>
#include <utility>

namespace
{
// The sink writes to file, so the file must outlive it.
std::unique_ptr<CReportSink> MakeSink(const CComparisonState& state, EReportFormat format, CReportFile& file)
{
    const std::string& first = state.Slot(kFirstSide).m_strPath;
    const std::string& second = state.Slot(kSecondSide).m_strPath;
    const unsigned nThreads = CompareThreads(state.m_nCompareThreads);
    switch (format)
    {
    case EReportFormat::Csv:
        return std::make_unique<CCsvReport>(file, first, second, nThreads);
    case EReportFormat::Xml:
        return std::make_unique<CXmlReport>(file, first, second, nThreads);
    case EReportFormat::Script:
        return std::make_unique<CScriptReport>(file, first, second, nThreads);
    case EReportFormat::Text:
        // Text leaves the switch for the return below it, which also serves a value outside the
        // list.
        break;
    }
    return std::make_unique<CTextReport>(file, first, second, nThreads);
}

// The report written to file and closed. CReportFile leaves errno as its failed call set it: the reason
// of a failed open or close is read from errno at once.
CWriteResult Write(CComparisonState& state, EReportFormat format, CReportFile& file, const std::string& name,
                   CLongOperation& operation)
{
    const std::unique_ptr<CReportSink> sink = MakeSink(state, format, file);
    const CWriteResult result = WriteRecords(state.m_arrDiscrepancies, LookOf(state), *sink, operation);
    // A report that failed is not put in place: the file goes with its temporary file.
    const bool bClosed = result.eOutcome != EWriteOutcome::Failed && file.Close();
    // A failure that already has its message goes back as it is, before the general one could
    // replace it.
    if (result.failure)
        return result;
    // This must precede the test of bClosed, which is also false when the writing failed and
    // Close() was never called; errno would then give a wrong reason.
    if (result.eOutcome == EWriteOutcome::Failed)
        return CannotWriteReport(name, result.strError);
    if (!bClosed)
        return CannotWriteReport(name, ErrorReason(errno));
    return result;
}

CWriteResult CreateAndWrite(CComparisonState& state, EReportFormat format, const std::string& path,
                            CLongOperation& operation)
{
    // Tested before Create(), so a path that names one of the compared files is refused before
    // anything is created for it.
    if (IsComparedFile(state, path))
        return CannotWriteReport(path, "it is one of the compared files");
    CReportFile file;
    if (!file.Create(path))
        return CannotWriteReport(path, ErrorReason(errno));
    return Write(state, format, file, path, operation);
}
} // namespace

CWriteResult SaveReport(CComparisonState& state, EReportFormat format, const std::string& path)
{
    CLongOperation operation(state.Host(), state.m_busy);
    return CreateAndWrite(state, format, path, operation);
}

CWriteResult SaveReportTo(CComparisonState& state, EReportFormat format, int fd, const std::string& name)
{
    // Declared before the file, so the file is destroyed first and the operation ends last.
    CLongOperation operation(state.Host(), state.m_busy);
    CReportFile file;
    file.Attach(fd);
    return Write(state, format, file, name, operation);
}

CWriteResult CannotWriteReport(const std::string& name, const std::string& why)
{
    // The reason is passed twice: within the message and on its own beside it.
    return WriteFailure(WithReason(MakeMessage(EMessage::CannotWriteFile, name), why), why);
}

// Compares file identities, not path text, so another spelling of the same path is recognised too.
// A report path without an identity matches nothing.
bool IsComparedFile(const CComparisonState& state, const std::string& path)
{
    const std::optional<CFileIdentity> report = IdentityOfPath(path);
    if (!report)
        return false;
    for (const ESide side : {kFirstSide, kSecondSide})
    {
        const std::string& compared = state.Slot(side).m_strPath;
        // A side with no path is skipped without a lookup.
        const std::optional<CFileIdentity> file = compared.empty() ? std::nullopt : IdentityOfPath(compared);
        if (file && file->IsSameFile(*report))
            return true;
    }
    return false;
}
