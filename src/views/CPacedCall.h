#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

// Calls a function at most once every interval: a request that comes sooner after the last call is put
// off to the interval's end (from the event loop), one call for all the requests meanwhile. The lists'
// rows and the difference map grow this way during a run, so that painting keeps pace with the person
// rather than with the blocks.
class CPacedCall
{
public:
    CPacedCall(int nIntervalMs, std::function<void()> call);

    void Request();
    // Calls at once, and drops the call put off.
    void Now();
    // Makes the call put off at once, if there is one.
    void Flush();
    void Cancel() { m_timer.stop(); }
    // The next request is served at once.
    void Forget() { m_sinceCall.invalidate(); }

private:
    const int m_nInterval;
    const std::function<void()> m_call;
    QElapsedTimer m_sinceCall;
    QTimer m_timer;
};
