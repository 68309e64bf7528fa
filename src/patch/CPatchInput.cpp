/*
 * Refills the buffer behind Peek and Get and copies blocks out of it for Take. m_nFilled is the
 * file position of the next read, while m_nOffset follows what the caller has consumed.
 */
#include "patch/CPatchInput.h"

#include "platform/FileCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

bool CPatchInput::Fill()
{
    if (m_bFailed)
        return false;
    ssize_t n = 0;
    do
        n = FileCall::Pread(m_fd, m_buffer, sizeof m_buffer, static_cast<off_t>(m_nFilled));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        m_bFailed = true;
    m_nAt = 0;
    m_nLength = n > 0 ? static_cast<std::size_t>(n) : 0;
    m_nFilled += m_nLength;
    return m_nLength != 0;
}

std::size_t CPatchInput::Take(char* out, std::size_t count)
{
    std::size_t taken = 0;
    while (taken < count && Peek() >= 0)
    {
        // Peek has just ensured at least one buffered byte, so each round advances.
        const std::size_t piece = std::min(count - taken, m_nLength - m_nAt);
        std::memcpy(out + taken, m_buffer + m_nAt, piece);
        m_nAt += piece;
        m_nOffset += piece;
        taken += piece;
    }
    return taken;
}
