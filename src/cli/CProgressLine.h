#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

// kiv-cli's progress indicator: one line on a terminal with the percent done and the rate in MB/s
// (10^6 bytes a second), drawn once an operation has run for about a second and redrawn in place at
// most ten times a second. Erase takes it off the screen before anything else is printed; it comes
// back with the next update. On a stream that is not a terminal nothing is ever drawn, so scripts and
// logs see only the messages.
class CProgressLine
{
public:
    explicit CProgressLine(std::FILE* stream);

    // An operation begins: the clock for the delay and the rate starts.
    void Start();
    // done of total bytes; draws when the time has come.
    void Update(std::uint64_t done, std::uint64_t total);
    void Erase();
    // The operation has ended: the line is erased and stays off.
    void Stop();

private:
    using CClock = std::chrono::steady_clock;

    std::FILE* m_pStream;
    bool m_bTerminal;
    bool m_bRunning = false;
    CClock::time_point m_start;
    CClock::time_point m_lastDraw;
    int m_nShown = 0; // characters of the line on the screen
};
