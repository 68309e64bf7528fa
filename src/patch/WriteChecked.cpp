/*
 * Writes a run of bytes and proves it by reading the same range back and comparing. Writing moves
 * the descriptor's position while reading back does not, so consecutive calls can follow one
 * another as long as offset keeps step.
 */
#include "patch/WriteChecked.h"

#include "platform/CopyFile.h"
#include "platform/FileCalls.h"

#include <cerrno>

std::optional<std::string> WriteChecked(int fd, std::uint64_t offset, std::string_view bytes,
                                        std::string& readBack)
{
    // A write may take only part of the bytes, so the rest is offered again.
    for (std::string_view left = bytes; !left.empty();)
    {
        const ssize_t n = FileCall::Write(fd, left.data(), left.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 sets no errno, so it is reported as EIO instead of a stale error.
        if (n <= 0)
            return "could not be written: " + ErrorText(n < 0 ? errno : EIO);
        left.remove_prefix(static_cast<std::size_t>(n));
    }
    readBack.resize(bytes.size());
    for (std::size_t at = 0; at < bytes.size();)
    {
        const ssize_t n =
            FileCall::Pread(fd, readBack.data() + at, bytes.size() - at, static_cast<off_t>(offset + at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return "could not be read back: " + ErrorText(n < 0 ? errno : EIO);
        at += static_cast<std::size_t>(n);
    }
    if (std::string_view(readBack.data(), bytes.size()) != bytes)
        return std::string("read back is not what was written");
    return std::nullopt;
}
