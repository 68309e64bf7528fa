#include "reports/SaveHexReport.h"

#include "document/CComparisonState.h"
#include "document/CLongOperation.h"
#include "document/CSlotBytes.h"
#include "platform/ErrorReason.h"
#include "reports/CHexReport.h"
#include "reports/SaveReport.h"

#include <cerrno>
#include <new>
#include <optional>

namespace
{
// Reads go forward through the files: a few large pages serve them.
constexpr std::size_t kPageSize = 1 << 16;
constexpr std::size_t kPages = 4;

// The lines of the files as the report shows them; nullopt when there is no memory for them.
std::optional<CHexLayout> LayoutOf(const CComparisonState& state)
{
    try
    {
        return CHexLayout(state.m_arrDiscrepancies.Histogram().Layout(), state.Slot(kFirstSide).m_nSize,
                          state.Slot(kSecondSide).m_nSize, 16,
                          state.m_settings.m_bAlign ? &state.m_arrDiscrepancies : nullptr);
    }
    catch (const std::bad_alloc&)
    {
        return std::nullopt;
    }
}

CWriteResult Write(CComparisonState& state, std::uint64_t nContext, CReportFile& file,
                   const std::string& name)
{
    CLongOperation operation(state.Host(), state.m_busy);
    CSlotBytes bytes(state, true, kPageSize, kPages);
    const std::optional<CHexLayout> layout = LayoutOf(state);
    // Nothing is put in place then: the file goes with its temporary file.
    if (!layout)
        return WriteFailure(MakeMessage(EMessage::NoMemoryToCompare), ErrorReason(ENOMEM));
    CHexReport sink(file, *layout, bytes, nContext);
    const CWriteResult result = WriteRecords(state.m_arrDiscrepancies, LookOf(state), sink, operation);
    const std::optional<ESide> unread = sink.FailedRead();
    // A report that failed is not put in place: the file goes with its temporary file.
    const bool bClosed = !unread && result.eOutcome != EWriteOutcome::Failed && file.Close();
    if (unread)
        return WriteFailure(MakeMessage(EMessage::CannotReadFile, state.Slot(*unread).m_strPath),
                            result.strError);
    if (result.failure)
        return result;
    if (result.eOutcome == EWriteOutcome::Failed)
        return CannotWriteReport(name, result.strError);
    if (!bClosed)
        return CannotWriteReport(name, ErrorReason(errno));
    return result;
}
} // namespace

CWriteResult SaveHexReport(CComparisonState& state, std::uint64_t nContext, const std::string& path)
{
    if (IsComparedFile(state, path))
        return CannotWriteReport(path, "it is one of the compared files");
    CReportFile file;
    if (!file.Create(path))
        return CannotWriteReport(path, ErrorReason(errno));
    return Write(state, nContext, file, path);
}

CWriteResult SaveHexReportTo(CComparisonState& state, std::uint64_t nContext, int fd, const std::string& name)
{
    CReportFile file;
    file.Attach(fd);
    return Write(state, nContext, file, name);
}
