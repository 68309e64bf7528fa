/*
 * Flushes at each write, so a failure shows in the call that made it. A loss on standard output is
 * told on standard error. CloseStandardStreams comes last, as it closes both.
 */
#include "cli/StandardStreams.h"

#include "document/CMessage.h"

#include <cerrno>

namespace
{
constexpr int kTrouble = 2;
bool g_bLossReported = false;

// Closes a stream that was flushed without an error; a descriptor that was never open is not a failure.
bool Close(std::FILE* stream)
{
    return std::fclose(stream) == 0 || errno == EBADF;
}
} // namespace

bool WriteText(std::FILE* stream, const std::string& text)
{
    const bool bWritten = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // Flushed first, so that even a short write is followed by a flush.
    if (std::fflush(stream) == 0 && bWritten)
        return true;
    if (stream == stdout)
        ReportLostOutput();
    return false;
}

bool WriteLine(std::FILE* stream, const std::string& text)
{
    return WriteText(stream, text + '\n');
}

void ReportLostOutput()
{
    if (g_bLossReported)
        return;
    g_bLossReported = true;
    WriteLine(stderr, "kiv-cli: " + MakeMessage(EMessage::CannotWriteFile, "standard output").strText);
}

int CloseStandardStreams(int status)
{
    // ferror also catches an earlier failure that this flush would not show.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || !Close(stdout))
    {
        ReportLostOutput();
        status = kTrouble;
    }
    // Closed second, because ReportLostOutput above still writes to it.
    if (std::fflush(stderr) != 0 || std::ferror(stderr) || !Close(stderr))
        status = kTrouble;
    return status;
}
