#pragma once

#include "compare/CDiscrepancy.h"
#include "document/CMessage.h"
#include "reports/CRecordLook.h"

#include <cstdint>
#include <optional>
#include <string>

class CLongOperation;
class IRecordSink;

enum class EWriteOutcome
{
    Completed,
    Interrupted, // the person answered Yes to the sink's question; the end was still written
    Failed
};

// How a writing ended. A failure says what failed (the message for the person, which the front end
// shows: the core shows none) and why, in the system's or the application's words (the errno text of the
// failed call, the application's reason), for a front end that wants to say more than the message; the
// why may be empty.
struct CWriteResult
{
    EWriteOutcome eOutcome = EWriteOutcome::Completed;
    std::string strError;            // why it failed
    std::uint64_t nRecords = 0;      // records written, when not failed: all of them unless interrupted
    std::optional<CMessage> failure; // what failed; set by the caller of WriteRecords
    bool bPartLeft = false;          // not completed, and what was written stays (a pipe, a device)
};

// A failed writing: what failed and why.
CWriteResult WriteFailure(CMessage what, std::string why = std::string());

// The one course of writing records: the sink's beginning, then, under the wait cursor and inside the
// long operation (begun here with "Press Esc key to interrupt a process"), one record after the other with
// the progress and the sink's question on Esc (Yes stops the records, the end still follows; the sink is
// flushed before the question), then the end. A failure carries the sink's Error(); the caller says
// what failed, except when the memory for the records' text could not be had: the failure is then
// NoMemoryToCompare already.
CWriteResult WriteRecords(const CDiscrepancyArray& records, const CRecordLook& look, IRecordSink& sink,
                          CLongOperation& operation);
