/*
 * Limits how often a callback runs, with one single-shot timer that carries early requests to the
 * interval's end.
 */
#include "views/CPacedCall.h"

#include <utility>

CPacedCall::CPacedCall(int nIntervalMs, std::function<void()> call)
    : m_nInterval(nIntervalMs), m_call(std::move(call))
{
    m_timer.setSingleShot(true);
    m_timer.callOnTimeout([this] { Now(); });
}

void CPacedCall::Request()
{
    // With an interval of 100, a request 30 ms after the last call starts a 70 ms timer.
    const qint64 waited = m_sinceCall.isValid() ? m_sinceCall.elapsed() : m_nInterval;
    if (waited >= m_nInterval)
        Now();
    else if (!m_timer.isActive())
        m_timer.start(static_cast<int>(m_nInterval - waited));
}

void CPacedCall::Now()
{
    m_timer.stop();
    m_sinceCall.start();
    m_call();
}

void CPacedCall::Flush()
{
    if (m_timer.isActive())
        Now();
}
