#pragma once

#include "compare/CDiscrepancy.h"
#include "reports/CRecordLook.h"

#include <cstdint>
#include <string>

class CLongOperation;
class IRecordSink;

enum class EWriteOutcome
{
    Completed,
    Interrupted, // the person answered Yes to the sink's question; the end was still written
    Failed
};

struct CWriteResult
{
    EWriteOutcome eOutcome = EWriteOutcome::Completed;
    std::string strError;       // the sink's own words on a failure, if any
    std::uint64_t nRecords = 0; // records written, when not failed: all of them unless interrupted
};

// The one course of writing records: the sink's beginning, then, under the wait cursor and inside the
// long operation (begun here with "Press Esc key to interrupt a process"), one record after the other with
// the progress and the sink's question on Esc (Yes stops the records, the end still follows; the sink is
// flushed before the question), then the end. The caller shows the error of a failure, through the
// operation's failure path.
CWriteResult WriteRecords(const CDiscrepancyArray& records, const CRecordLook& look, IRecordSink& sink,
                          CLongOperation& operation);
