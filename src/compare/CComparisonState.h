#pragma once

#include "compare/CDiscrepancy.h"
#include "compare/CHost.h"
#include "compare/COptionValues.h"
#include "compare/CResolvedSettings.h"
#include "platform/CReadFile.h"

#include <cstdint>
#include <string>

// The whole state of a comparison: the two file slots, the resolved settings, the run flags, the display
// settings that the lists and reports read, and the store of discrepancy records. The main frame owns one;
// kiv-cli and the tests own theirs. Everything it must show or ask goes through the host.
class CComparisonState
{
public:
    explicit CComparisonState(CHost& host) : m_host(host) {}

    CHost& Host() { return m_host; }

    // If a long operation is running, posts Esc (so that it asks its question) and returns true.
    bool RefuseIfBusy();
    // Drains the host's events; an Esc key press among them sets m_bEscape.
    void DrainMessages();

    // Empties both lists under the wait cursor.
    void ClearLists();
    // Destroys every record and empties the store.
    void DeleteDiscrepancies();
    // The reset: bar hidden, pane 1 empty, lists and store empty, both files closed, paths and path fields
    // empty, open flags, m_bEscape and m_bHaveResults cleared, both tooltips off. Sizes, descriptions,
    // settings and display settings stay.
    void ResetState();

    // Opens path into the slot of side (the open dialog has already returned it). On failure shows
    // "Cannot open the file %s" / "Error Opening File" and leaves the slot not open.
    bool OpenFile(ESide side, const std::string& path);

    // The Compare command: refuses while busy, clears, resolves the values and runs the comparison.
    void Compare(const COptionValues& values);
    // The Reset command: refuses while busy, otherwise ResetState().
    void Reset();

    // --- File slots, the second file's before the first file's.
    std::string m_strSecondInfo; // "Size: %s bytes,\r\nModified: %s"
    bool m_bSecondOpen = false;
    CReadFile m_hSecondFile;
    std::string m_strSecondPath;
    std::uint64_t m_nSecondSize = 0;
    std::string m_strFirstInfo;
    bool m_bFirstOpen = false;
    CReadFile m_hFirstFile;
    std::string m_strFirstPath;
    std::uint64_t m_nFirstSize = 0;

    // --- Resolved settings of the last Compare.
    CResolvedSettings m_settings;

    // --- Run flags.
    bool m_bBusy = false;        // a long operation runs; guarded commands are refused
    bool m_bHaveResults = false; // a run since the last reset counted at least one discrepancy
    bool m_bEscape = false;      // the user asked to interrupt the running operation

    // --- Display settings, read by the lists and the reports at the moment they format a cell.
    int m_nRadix = 10; // 2, 8, 10 or 16
    bool m_bOemDecode = false;

    // --- The store.
    CDiscrepancyArray m_arrDiscrepancies;

private:
    CHost& m_host;
};
