/*
 * Drives an IRecordSink through one report: beginning, numbered records, end. Write does the work
 * and returns at the first sink call that fails, while WriteRecords wraps it to turn a failed
 * allocation into an ordinary result.
 */
#include "reports/WriteRecords.h"

#include "document/CLongOperation.h"
#include "platform/ErrorReason.h"
#include "reports/IRecordSink.h"

#include <cerrno>
#include <new>
#include <utility>

CWriteResult WriteFailure(CMessage what, std::string why)
{
    return {EWriteOutcome::Failed, std::move(why), 0, std::move(what)};
}

namespace
{
CWriteResult Write(const CDiscrepancyArray& records, const CRecordLook& look, IRecordSink& sink,
                   CLongOperation& operation)
{
    // Leaves the failure message unset, since only the caller knows what was being written.
    const auto failed = [&sink] {
        return CWriteResult{EWriteOutcome::Failed, sink.Error(), 0, std::nullopt};
    };
    if (!sink.Begin(look, records))
        return failed();
    CWaitCursor wait(operation.Host());
    operation.Begin("Press Esc key to interrupt a process");
    // With no records the loop is never entered, so count - 1 is not evaluated at 0.
    const std::uint64_t count = records.size();
    EWriteOutcome outcome = EWriteOutcome::Completed;
    std::uint64_t written = 0;
    while (written < count)
    {
        if (!sink.Record(written + 1, records[written]))
            return failed();
        // The last record shows 100; a single one leaves the bar at 0.
        operation.SetProgress(written++, count - 1);
        if (operation.AskToStop(sink.Question(), [&sink] { return sink.Flush(); }))
        {
            outcome = EWriteOutcome::Interrupted;
            break;
        }
    }
    // End gets the full count even after an interruption: stopped after 3 of 10 records, it is
    // given 10 while the result says 3.
    if (!sink.End(count))
        return failed();
    return {outcome, std::string(), written, std::nullopt};
}
} // namespace

CWriteResult WriteRecords(const CDiscrepancyArray& records, const CRecordLook& look, IRecordSink& sink,
                          CLongOperation& operation)
{
    try
    {
        return Write(records, look, sink, operation);
    }
    catch (const std::bad_alloc&)
    {
        return WriteFailure(MakeMessage(EMessage::NoMemoryToCompare), ErrorReason(ENOMEM));
    }
}
