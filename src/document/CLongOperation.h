#pragma once

#include "document/CBusyState.h"
#include "document/CHost.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The course of a long operation. Begin() shows the progress bar at 0, puts the status text into pane 0
// and makes the busy state busy. End(), which the destructor calls if nobody did, clears the Esc flag,
// hides the bar, empties pane 0 and ends this operation's part of the busy state, so that every path
// out of an operation leaves Kiv usable. Fail() is the one way out with an error: it ends the operation
// as End() does and then shows the message.
class CLongOperation
{
public:
    // Not begun yet: an operation may fail before it shows anything.
    CLongOperation(CHost& host, CBusyState& busy);
    CLongOperation(CHost& host, CBusyState& busy, const std::string& statusText);
    ~CLongOperation();
    CLongOperation(const CLongOperation&) = delete;
    CLongOperation& operator=(const CLongOperation&) = delete;

    CHost& Host() { return m_host; }

    void Begin(const std::string& statusText);
    // Sets the bar to the whole percent that done is of total (PercentOf), only when it changed.
    void SetProgress(std::uint64_t done, std::uint64_t total);
    // Drains the events; if Esc was pressed meanwhile, asks question and returns true on Yes. On No the
    // Esc flag is cleared and it returns false. beforeAsking, if given, runs once Esc is seen and before
    // the question (a writer flushes then); when it returns false the operation stops without asking.
    bool AskToStop(EMessage question, const std::function<bool()>& beforeAsking = {});
    void End();
    void Fail(const CMessage& error);

private:
    CHost& m_host;
    CBusyState& m_busy;
    std::optional<CBusyState::CGuard> m_busyGuard;
    int m_nLastPercent = 0;
};

// The whole percent (truncated) that done is of total, 0 to 100; a total of 0 gives 0. Every long
// operation shows its progress by it.
int PercentOf(std::uint64_t done, std::uint64_t total);
