#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CComparisonState;

// The course of a long operation. Construction shows the progress bar at 0, puts the status text into
// pane 0 and sets m_bBusy. End(), which the destructor calls if nobody did, clears m_bEscape, hides the
// bar, empties pane 0 and clears m_bBusy, so that every path out of an operation leaves Kiv usable.
class CLongOperation
{
public:
    CLongOperation(CComparisonState& state, const std::string& statusText);
    ~CLongOperation();
    CLongOperation(const CLongOperation&) = delete;
    CLongOperation& operator=(const CLongOperation&) = delete;

    // Sets the bar only when the whole percent differs from the last one shown.
    void SetProgress(int percent);
    // The same with the whole percent of done in total (PercentOf).
    void SetProgress(std::uint64_t done, std::uint64_t total);
    // Drains the events; if Esc was pressed meanwhile, asks question (caption "Kiv", Yes/No, question
    // icon) and returns true on Yes. On No, m_bEscape is cleared and it returns false. beforeAsking, if
    // given, runs once Esc is seen and before the question (a writer flushes then); when it returns
    // false the operation stops without asking.
    bool AskToStop(const std::string& question, const std::function<bool()>& beforeAsking = {});
    void End();

private:
    CComparisonState& m_state;
    int m_nLastPercent = 0;
    bool m_bEnded = false;
};

// The whole percent (truncated) that done is of total, 0 to 100; a total of 0 gives 0.
int PercentOf(std::uint64_t done, std::uint64_t total);
