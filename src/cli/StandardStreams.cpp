/*
 * Flushes each write at once, so that a failure shows at the call that made it, and reports a loss
 * on standard output once, on standard error. ReserveClosedStandardStreams has to run before other
 * files are opened, and its flag makes later writes to standard output fail. CloseStandardStreams
 * comes last and turns a failure into status 2.
 */
#include "cli/StandardStreams.h"

#include "document/CMessage.h"
#include "platform/ErrorReason.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int kTrouble = 2;
bool g_bLossReported = false;
bool g_bOutputClosed = false;

// Closes a stream that was flushed without an error; a descriptor that was never open is not a failure.
bool Close(std::FILE* stream)
{
    return std::fclose(stream) == 0 || errno == EBADF;
}
} // namespace

bool WriteText(std::FILE* stream, const std::string& text)
{
    // Descriptor 1 may be /dev/null by now, where a write would succeed: only the flag tells that
    // the text is lost.
    if (stream == stdout && g_bOutputClosed)
    {
        ReportLostOutput(0);
        return false;
    }
    const bool bWritten = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    if (std::fflush(stream) == 0 && bWritten)
        return true;
    if (stream == stdout)
        ReportLostOutput(errno);
    return false;
}

bool WriteLine(std::FILE* stream, const std::string& text)
{
    return WriteText(stream, text + '\n');
}

void ReportLostOutput(int error)
{
    if (g_bLossReported)
        return;
    g_bLossReported = true;
    const std::string why = g_bOutputClosed ? "it is closed" : error != 0 ? ErrorReason(error) : "";
    WriteLine(stderr, "kiv-cli: " +
                          WithReason(MakeMessage(EMessage::CannotWriteFile, "standard output"), why).strText);
}

void ReserveClosedStandardStreams()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // open gives the lowest free number: fd itself, the ones below it being open already.
        const int reserved = ::open("/dev/null", O_RDWR);
        // If /dev/null failed to open for 0 but opens for 1, it lands on 0 and is closed again.
        if (reserved >= 0 && reserved != fd)
            ::close(reserved);
        if (fd == STDOUT_FILENO)
            g_bOutputClosed = true;
    }
}

bool StandardOutputWasClosed()
{
    return g_bOutputClosed;
}

int CloseStandardStreams(int status)
{
    // Standard output goes first, while standard error can still carry the message; ferror also
    // catches an earlier failed write when this flush succeeds.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || !Close(stdout))
    {
        ReportLostOutput(errno);
        status = kTrouble;
    }
    if (std::fflush(stderr) != 0 || std::ferror(stderr) || !Close(stderr))
        status = kTrouble;
    return status;
}
