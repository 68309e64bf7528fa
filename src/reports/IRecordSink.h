#pragma once

#include "compare/CDiscrepancy.h"
#include "document/CMessage.h"
#include "reports/CRecordLook.h"

#include <cstdint>
#include <string>

// Where WriteRecords puts the records: a report file, a workbook, pages. Every call returns false once
// the output failed; Error() may then say why in the system's words (empty when there is nothing to add).
class IRecordSink
{
public:
    virtual ~IRecordSink() = default;

    // The question asked when the person presses Esc during the writing.
    virtual EMessage Question() const = 0;
    // Starts the output with the given look: what comes before the first record. The records that follow
    // are those of records, in order from the first.
    virtual bool Begin(const CRecordLook& look, const CDiscrepancyArray& records) = 0;
    // number is the record's 1-based position in the store.
    virtual bool Record(std::uint64_t number, const CDiscrepancy& record) = 0;
    // Makes what was written so far final, before a question.
    virtual bool Flush() = 0;
    // What comes after the records; count is the number of records in the store, also when fewer were
    // written. Everything is out when it returns true.
    virtual bool End(std::uint64_t count) = 0;
    virtual std::string Error() const { return std::string(); }
};
