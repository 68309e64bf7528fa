/*
 * Builds the patched file in order by alternating between copied file bytes and the patch's NEW
 * bytes. Begin copies up to the entry, Old skips what is replaced, New writes the replacement, and
 * Finish copies the tail and flushes the rest. All output passes through Write, which hashes it
 * and buffers it for Flush.
 */
#include "patch/CPatchedOutput.h"

#include "patch/WriteChecked.h"
#include "platform/CReadFile.h"
#include "platform/CopyFile.h"
#include "platform/FileCalls.h"

#include <cerrno>

namespace
{
constexpr std::size_t kBuffer = 1 << 20;
}

CPatchedOutput::CPatchedOutput(const CReadFile& file, int fd) : m_file(file, file.Size()), m_fd(fd)
{
    m_strBuffer.reserve(kBuffer);
}

bool CPatchedOutput::Begin(EPatchEntry, std::uint64_t x, std::uint64_t, std::uint64_t)
{
    return CopyTo(x);
}

bool CPatchedOutput::Old(std::string_view piece)
{
    m_nAt += piece.size();
    return true;
}

bool CPatchedOutput::New(std::string_view piece)
{
    return Write(piece);
}

bool CPatchedOutput::Finish()
{
    return CopyTo(m_file.Size()) && Flush();
}

bool CPatchedOutput::CopyTo(std::uint64_t offset)
{
    if (offset <= m_nAt)
        return true;
    bool bWritten = true;
    std::uint64_t copied = 0;
    const bool bRead = m_file.Visit(m_nAt, offset - m_nAt,
                                    [&](std::string_view piece)
                                    {
                                        // After a failed write the other pieces are still counted
                                        // but not written, so the check below does not take it for
                                        // a failed read and replace its message.
                                        bWritten = bWritten && Write(piece);
                                        copied += piece.size();
                                    });
    if (!bRead || copied != offset - m_nAt)
    {
        m_strError = "the file to patch could not be read";
        return false;
    }
    m_nAt = offset;
    return bWritten;
}

bool CPatchedOutput::Write(std::string_view bytes)
{
    m_hash.Update(bytes.data(), bytes.size());
    while (!bytes.empty())
    {
        // With 1048570 bytes buffered, a piece of 10 fills the last 6, is flushed, and leaves 4
        // for the next round.
        const std::size_t room = kBuffer - m_strBuffer.size();
        m_strBuffer.append(bytes.substr(0, room));
        bytes.remove_prefix(std::min(room, bytes.size()));
        if (m_strBuffer.size() == kBuffer && !Flush())
            return false;
    }
    return true;
}

bool CPatchedOutput::Flush()
{
    if (const std::optional<std::string> why = WriteChecked(m_fd, m_nFlushed, m_strBuffer, m_strReadBack))
    {
        m_strError = "the result " + *why;
        return false;
    }
    // Also the offset in the result at which the next buffer goes.
    m_nFlushed += m_strBuffer.size();
    m_strBuffer.clear();
    return true;
}
