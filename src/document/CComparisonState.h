#pragma once

#include "document/CBusyState.h"
#include "document/CComparisonObserver.h"
#include "document/CDiscrepancyStore.h"
#include "document/CFileSlot.h"
#include "document/CHost.h"
#include "document/COptionValues.h"
#include "document/CResolvedSettings.h"
#include "document/CResult.h"
#include "document/CRunEnd.h"
#include "document/FindShift.h"
#include "document/IEditedComparison.h"

#include <ctime>
#include <string>

// The whole state of a comparison: the two file slots, the resolved settings, the run flags, the display
// settings that the lists and reports read, and the store of discrepancy records. The main frame owns one;
// kiv-cli and the tests own theirs. What it asks or tells goes through the host; what it does to file
// views goes to the observer.
class CComparisonState : public IEditedComparison
{
public:
    // The observer follows the store too.
    CComparisonState(CHost& host, CComparisonObserver& observer) : m_host(host), m_pObserver(&observer)
    {
        m_arrDiscrepancies.AddObserver(observer);
    }
    // A state without file views.
    explicit CComparisonState(CHost& host) : m_host(host), m_pObserver(&m_noViews) {}
    CComparisonState(const CComparisonState&) = delete;
    CComparisonState& operator=(const CComparisonState&) = delete;

    CHost& Host() override { return m_host; }
    CBusyState& Busy() override { return m_busy; }
    CComparisonObserver& Views() override { return *m_pObserver; }
    CDiscrepancyStore& Store() override { return m_arrDiscrepancies; }

    CFileSlot& Slot(ESide side) override { return m_slots[side == kSecondSide ? 1 : 0]; }
    const CFileSlot& Slot(ESide side) const { return m_slots[side == kSecondSide ? 1 : 0]; }
    bool BothOpen() const { return Slot(kFirstSide).m_bOpen && Slot(kSecondSide).m_bOpen; }

    // If a long operation is running, posts Esc (so that it asks its question) and returns true.
    bool RefuseIfBusy() { return m_busy.RefuseIfBusy(m_host); }

    // Empties both lists under the wait cursor.
    void ClearLists() override;
    // Destroys every record and empties the store and the histogram.
    void DeleteDiscrepancies() override;
    // The reset: bar hidden, pane 1 empty, lists and store empty, both files closed, paths and path fields
    // empty, open flags, Esc and m_bHaveResults cleared, both tooltips off. Sizes, descriptions, settings
    // and display settings stay.
    void ResetState();

    // Opens path into the slot of side (the open dialog has already returned it). On failure the slot is
    // left not open and the result says "Cannot open the file %s: WHY" / "Error Opening File" (ErrorReason).
    // Refused while busy.
    CResult OpenFile(ESide side, const std::string& path);
    // Describes the file of side as "Size: %s bytes,\r\nModified: %s" with its size and the time given,
    // in the slot and in its view's tooltip: at opening, and again after an edit changed the time.
    void Describe(ESide side, std::time_t modified) override;

    // The Compare command: refuses while busy, clears, resolves the values and runs the comparison.
    // Returns how the run ended (Failed when it did not run), which m_runEnd keeps.
    CRunEnd Compare(const COptionValues& values);
    // The Reset command: refuses while busy, otherwise ResetState().
    void Reset();

    // The discrepancies in the store are those of the files open now, as the last comparison found them
    // and no file changed while it ran: only then may they be written into a file. Opening a file into
    // either slot, the reset and the start of every comparison end that.
    bool ResultsEditable() const override;
    void ForgetComparedFiles() override;

    // --- Resolved settings of the last Compare.
    CResolvedSettings m_settings;

    // --- Run flags.
    CBusyState m_busy;           // a long operation runs (guarded commands are refused); Esc was pressed
    bool m_bHaveResults = false; // a run since the last reset counted at least one discrepancy
    CRunEnd m_runEnd;            // how the last run ended: the reports of its results say it

    // --- Display settings, read by the lists and the reports at the moment they format a cell.
    int m_nRadix = 10; // 2, 8, 10 or 16
    bool m_bOemDecode = false;

    // --- Threads that read and scan the blocks of a comparison (see CompareThreads); 0 is the default.
    unsigned m_nCompareThreads = 0;
    // --- The window of an aligned comparison's realignment searches (kiv-cli's --window).
    std::uint64_t m_nAlignWindow = kDefaultShiftWindow;

    // --- The store, with the histogram of where the last run's discrepancies lie (in every mode).
    CDiscrepancyStore m_arrDiscrepancies;

private:
    CHost& m_host;
    CComparisonObserver m_noViews;
    CComparisonObserver* m_pObserver;
    CFileSlot m_slots[2];
};
