#pragma once

#include "document/CMessage.h"
#include "document/CompareModes.h"

#include <string>

// The seam between the core and the person using Kiv: message boxes, the progress bar, the status panes
// and the lamp, the message drain with its Esc key, and the wait cursor. The main frame implements it
// with Qt, kiv-cli on the console, the tests with a scripted host. All calls happen on the one thread
// that runs the core.
class CHost
{
public:
    virtual ~CHost() = default;

    // A modal message box.
    virtual EAnswer MessageBox(const CMessage& message) = 0;

    // The progress bar over status pane 1, range 0 to 100.
    virtual void ShowProgress() = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void HideProgress() = 0;
    // What lies behind the percent of an operation that counts bytes (the comparison): done of total
    // bytes, after every block, also when the percent did not change. For a front end that shows a rate.
    virtual void SetProgressBytes(std::uint64_t /*done*/, std::uint64_t /*total*/) {}

    // Status pane 0 (messages) and pane 1 (the summary).
    virtual void SetStatusText(int pane, const std::string& text) = 0;
    virtual void SetLamp(ELamp state) = 0;

    // Handles the pending events and returns true when one of them was an Esc key press.
    virtual bool DrainMessages() = 0;
    // Posts an Esc key press to the main window, which the next drain of a running operation notices.
    virtual void PostEscape() = 0;

    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
};

// The wait cursor for the life of the guard.
class CWaitCursor
{
public:
    explicit CWaitCursor(CHost& host) : m_host(host) { m_host.BeginWaitCursor(); }
    ~CWaitCursor() { m_host.EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    CHost& m_host;
};
