#pragma once

#include "compare/ESide.h"
#include "document/CompareModes.h"

#include <cstdint>
#include <string>

class CRowRanges;

// What the comparison state does to the two file views and their lists. Rows are views of the store:
// a view keeps only a row count. Every call does nothing unless a front end with views overrides it.
class CComparisonObserver
{
public:
    virtual ~CComparisonObserver() = default;

    // Both lists lose all their rows.
    virtual void ClearLists() {}
    // Both lists now show rows 0 to count - 1 of the store (rows were appended since the last call).
    virtual void ShowRows(std::uint64_t) {}
    // The histogram of the state changed (emptied, started or grown by a run): the difference map shows
    // it, during a run at the pace of the rows.
    virtual void ShowHistogram() {}
    // While on, the lists ignore check-box notifications (a comparison is inserting rows). Switching it
    // off at the end of a run is also when the lists measure their row height.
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
    // Rows leave both lists around the core's erasing of their records from the store: the call before
    // names them (positions as before the removal), the call after follows the erase.
    virtual void BeginRowRemoval(const CRowRanges&) {}
    virtual void EndRowRemoval() {}
    // Records of rows first to last of the master list of side may have been unticked since the last
    // call: their check boxes and the partner's markers follow, and last is scrolled into view. Called
    // before the events are drained, not once per row: nothing is painted in between.
    virtual void ShowUnticked(ESide, std::uint64_t /*first*/, std::uint64_t /*last*/) {}
};
