#include "document/CLongOperation.h"

#include <algorithm>

CLongOperation::CLongOperation(CHost& host, CBusyState& busy) : m_host(host), m_busy(busy) {}

CLongOperation::CLongOperation(CHost& host, CBusyState& busy, const std::string& statusText)
    : CLongOperation(host, busy)
{
    Begin(statusText);
}

CLongOperation::~CLongOperation()
{
    End();
}

void CLongOperation::Begin(const std::string& statusText)
{
    m_host.ShowProgress();
    m_host.SetStatusText(0, statusText);
    m_nLastPercent = 0;
    m_busyGuard.emplace(m_busy);
}

void CLongOperation::SetProgress(std::uint64_t done, std::uint64_t total)
{
    const int percent = PercentOf(done, total);
    if (percent == m_nLastPercent)
        return;
    m_nLastPercent = percent;
    m_host.SetProgress(percent);
}

bool CLongOperation::AskToStop(EMessage question, const std::function<bool()>& beforeAsking)
{
    // Once Esc is noticed the drain stops until the question has been asked.
    if (!m_busy.m_bEscape && m_host.DrainMessages())
        m_busy.m_bEscape = true;
    if (!m_busy.m_bEscape)
        return false;
    if (beforeAsking && !beforeAsking())
        return true;
    if (m_host.MessageBox(MakeMessage(question)) == EAnswer::Yes)
        return true;
    m_busy.m_bEscape = false;
    return false;
}

void CLongOperation::End()
{
    if (!m_busyGuard)
        return;
    m_busy.m_bEscape = false;
    m_host.HideProgress();
    m_host.SetStatusText(0, std::string());
    m_busyGuard.reset();
}

void CLongOperation::Fail(const CMessage& error)
{
    End();
    m_host.MessageBox(error);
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
    return static_cast<int>(std::min<std::uint64_t>(99, done * 100 / total));
}
