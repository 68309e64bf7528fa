#pragma once

#include <cstdint>
#include <string>

// The one seam between the core and the person using Kiv. The core asks and tells everything through it:
// questions and messages, progress, status panes, the lamp, the message drain with its Esc key, the wait
// cursor, and the effects that the comparison state has on the two file views and their lists.
// The main frame implements it with Qt, kiv-cli on the console, the tests with a scripted host.
// All calls happen on the one thread that runs the core.

enum class EButtons
{
    Ok,
    YesNo
};

enum class EIcon
{
    None,
    Information,
    Question,
    Stop
};

enum class EAnswer
{
    Ok,
    Yes,
    No
};

// Side of a file view: 1 is the first file (left pane), 2 the second file (right pane).
enum ESide : int
{
    kFirstSide = 1,
    kSecondSide = 2
};

class CHost
{
public:
    virtual ~CHost() = default;

    // A modal message box; text and caption are plain text (paths are data, never markup).
    virtual EAnswer MessageBox(const std::string& text, const std::string& caption, EButtons buttons,
                               EIcon icon) = 0;

    // The progress bar over status pane 1, range 0 to 100.
    virtual void ShowProgress() = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void HideProgress() = 0;

    // Status pane 0 (messages) and pane 1 (the summary).
    virtual void SetStatusText(int pane, const std::string& text) = 0;

    // The status lamp: 0 grey (idle), 1 green (no discrepancies), 2 red (discrepancies found).
    virtual void SetLamp(int state) = 0;

    // Handles the pending events and returns true when one of them was an Esc key press.
    virtual bool DrainMessages() = 0;

    // Posts an Esc key press to the main window, which the next drain of a running operation notices.
    virtual void PostEscape() = 0;

    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // --- The file views and their lists. Rows are views of the store: the host keeps only a row count.
    // Both lists lose all their rows.
    virtual void ClearLists() = 0;
    // Both lists now show rows 0 to count - 1 of the store (rows were appended since the last call).
    virtual void ShowRows(std::uint64_t count) = 0;
    // While on, the lists ignore check-box notifications (a comparison is inserting rows). Switching it off
    // at the end of a run is also when the lists measure their row height.
    virtual void SetRunMode(bool on) = 0;
    // The read-only path field of a view.
    virtual void SetPathText(ESide side, const std::string& path) = 0;
    // Sets the description tooltip of a view's path field and activates it.
    virtual void SetPathTip(ESide side, const std::string& description) = 0;
    // Switches the description tooltip of a view off.
    virtual void DisablePathTip(ESide side) = 0;
    // Option resolution has read the comparison mode: the lists get check boxes and markers for it
    // (check boxes on the master list in modes 2 and 3, none in modes 0 and 1). When bResetCountField
    // is set, the interruption count field must show "1 000 000".
    virtual void PrepareForMode(int nCompareMode, bool bResetCountField) = 0;
};
