/*
 * Redraws the percent and rate in place with carriage returns. Update draws only between Start and
 * Stop. The count of characters on the screen tells Update how much to blank and Erase how much to
 * clear.
 */
#include "cli/CProgressLine.h"

#include "document/CLongOperation.h"

#include <algorithm>
#include <unistd.h>

namespace
{
constexpr std::chrono::milliseconds kDelay(1000);
constexpr std::chrono::milliseconds kRedrawInterval(100);
} // namespace

CProgressLine::CProgressLine(std::FILE* stream)
    : m_pStream(stream), m_bTerminal(::isatty(::fileno(stream)) == 1)
{
}

void CProgressLine::Start()
{
    m_bRunning = true;
    m_start = CClock::now();
    m_lastDraw = m_start;
}

void CProgressLine::Update(std::uint64_t done, std::uint64_t total)
{
    if (!m_bTerminal || !m_bRunning)
        return;
    const CClock::time_point now = CClock::now();
    // With nothing on the screen the redraw interval is skipped, so the line returns at the first
    // update after Erase. The delay also keeps the divisor below at one second or more.
    if (now - m_start < kDelay || (m_nShown > 0 && now - m_lastDraw < kRedrawInterval))
        return;
    m_lastDraw = now;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    char line[80];
    const int length = std::snprintf(line, sizeof line, "kiv-cli: %3d%%  %.1f MB/s", PercentOf(done, total),
                                     static_cast<double>(done) / seconds / 1e6);
    // A shorter line than the last one blanks what is left of it.
    std::fprintf(m_pStream, "\r%s%*s", line, m_nShown > length ? m_nShown - length : 0, "");
    std::fflush(m_pStream);
    // After 30 characters, then 28, two blanks follow and the count stays 30.
    m_nShown = std::max(m_nShown, length);
}

void CProgressLine::Erase()
{
    if (m_nShown == 0)
        return;
    std::fprintf(m_pStream, "\r%*s\r", m_nShown, "");
    std::fflush(m_pStream);
    m_nShown = 0;
}

void CProgressLine::Stop()
{
    Erase();
    m_bRunning = false;
}
