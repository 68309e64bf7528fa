/*
 * Frames a long operation: the busy flag and progress bar go on at construction and off in End,
 * while AskToStop, called between steps, turns a pending Esc into a question.
 */
#include "compare/CLongOperation.h"

#include "compare/CComparisonState.h"

#include <algorithm>

CLongOperation::CLongOperation(CComparisonState& state, const std::string& statusText) : m_state(state)
{
    CHost& host = m_state.Host();
    host.ShowProgress();
    host.SetStatusText(0, statusText);
    m_state.m_bBusy = true;
}

CLongOperation::~CLongOperation()
{
    End();
}

void CLongOperation::SetProgress(int percent)
{
    if (percent == m_nLastPercent)
        return;
    m_nLastPercent = percent;
    m_state.Host().SetProgress(percent);
}

void CLongOperation::SetProgress(std::uint64_t done, std::uint64_t total)
{
    SetProgress(PercentOf(done, total));
}

bool CLongOperation::AskToStop(const std::string& question, const std::function<bool()>& beforeAsking)
{
    m_state.DrainMessages();
    if (!m_state.m_bEscape)
        return false;
    if (beforeAsking && !beforeAsking())
        return true;
    if (m_state.Host().MessageBox(question, "Kiv", EButtons::YesNo, EIcon::Question) == EAnswer::Yes)
        return true;
    // A No must clear the flag, or the same question would return at the next step.
    m_state.m_bEscape = false;
    return false;
}

void CLongOperation::End()
{
    if (m_bEnded)
        return;
    // Marked first, so the destructor does nothing more after an explicit End.
    m_bEnded = true;
    CHost& host = m_state.Host();
    m_state.m_bEscape = false;
    host.HideProgress();
    host.SetStatusText(0, std::string());
    m_state.m_bBusy = false;
}

int PercentOf(std::uint64_t done, std::uint64_t total)
{
    if (total == 0)
        return 0;
    if (done >= total)
        return 100;
    // Integer arithmetic; totals too large to multiply by 100 are scaled down first (files that large
    // do not exist, so the lost precision never shows).
    while (total > UINT64_MAX / 100)
    {
        done >>= 1;
        total >>= 1;
    }
    // 999 of 1000 gives 99. The cap matters after scaling, when done and total may have become
    // equal although the work is not finished.
    return static_cast<int>(std::min<std::uint64_t>(99, done * 100 / total));
}
