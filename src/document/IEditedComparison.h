#pragma once

#include "compare/ESide.h"

#include <ctime>

class CBusyState;
class CComparisonObserver;
class CDiscrepancyStore;
class CHost;
struct CFileSlot;

// What an edit of a compared file reads and changes of the comparison, and nothing more: the two slots,
// the store of discrepancies, the host, the busy state and the views, and the few changes of state an edit
// makes (see CComparisonState, which is one). Used from the one thread that runs the core.
class IEditedComparison
{
public:
    virtual CHost& Host() = 0;
    virtual CBusyState& Busy() = 0;
    virtual CComparisonObserver& Views() = 0;
    virtual CFileSlot& Slot(ESide side) = 0;
    virtual CDiscrepancyStore& Store() = 0;
    // The store holds the discrepancies of the files open now, as a comparison found them.
    virtual bool ResultsEditable() const = 0;
    virtual void ForgetComparedFiles() = 0;
    // Empties both lists, and destroys every record of the store.
    virtual void ClearLists() = 0;
    virtual void DeleteDiscrepancies() = 0;
    // Describes the file of side with its size and the time given, in the slot and in its view's tooltip.
    virtual void Describe(ESide side, std::time_t modified) = 0;

protected:
    ~IEditedComparison() = default;
};
