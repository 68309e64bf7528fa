#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The bytes of a patch file read in order from its start (pread: the descriptor's offset is not used)
// through a small buffer, so that a patch of any size, and a line
// of any length in it, costs only the buffer. It counts the lines (from 1) and the offset of the next
// byte. A read that fails ends the input as if the file ended there and says so in Failed().
class CPatchInput
{
public:
    explicit CPatchInput(int fd) : m_fd(fd) {}

    // The next byte, or -1 at the end.
    int Peek()
    {
        if (m_nAt == m_nLength && !Fill())
            return -1;
        return static_cast<unsigned char>(m_buffer[m_nAt]);
    }
    int Get()
    {
        const int c = Peek();
        if (c >= 0)
        {
            ++m_nAt;
            ++m_nOffset;
            if (c == '\n')
                ++m_nLine;
        }
        return c;
    }
    // Reads up to count bytes into out (for the binary formats: it counts no lines); returns how many
    // there were before the end.
    std::size_t Take(char* out, std::size_t count);

    std::uint64_t Line() const { return m_nLine; }
    std::uint64_t Offset() const { return m_nOffset; }
    bool Failed() const { return m_bFailed; }

private:
    bool Fill();

    int m_fd;
    char m_buffer[1 << 16];
    std::size_t m_nAt = 0;
    std::size_t m_nLength = 0;
    std::uint64_t m_nLine = 1;
    std::uint64_t m_nOffset = 0;
    std::uint64_t m_nFilled = 0; // bytes of the file read into the buffer so far
    bool m_bFailed = false;
};
