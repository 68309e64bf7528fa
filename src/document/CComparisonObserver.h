#pragma once

#include "compare/ESide.h"
#include "document/CStoreObserver.h"
#include "document/CompareModes.h"

#include <cstdint>
#include <string>

// What the comparison state does to the two file views and their lists, and what they follow of the
// store (CStoreObserver: the state registers its observer with its store). Rows are views of the store:
// a view keeps only a row count. Every call does nothing unless a front end with views overrides it.
class CComparisonObserver : public CStoreObserver
{
public:
    virtual ~CComparisonObserver() = default;

    // Both lists lose all their rows.
    virtual void ClearLists() {}
    // While on, the lists ignore check-box notifications (a comparison is inserting rows). Switching it
    // off at the end of a run is also when the lists measure their row height and, with the panes, go to
    // the run's first row.
    virtual void SetRunMode(bool) {}
    // The read-only path field of a view.
    virtual void SetPathText(ESide, const std::string&) {}
    // Sets the description tooltip of a view's path field and activates it.
    virtual void SetPathTip(ESide, const std::string&) {}
    // Switches the description tooltip of a view off.
    virtual void DisablePathTip(ESide) {}
    // Option resolution has read the comparison mode: the lists get check boxes and markers for it. When
    // bResetCountField is set, the interruption count field must show "1 000 000".
    virtual void PrepareForMode(ECompareMode, bool /*bResetCountField*/) {}
    // Both lists bring row into view (an edit shows where its writes are).
    virtual void ShowRow(std::uint64_t /*row*/) {}
};
