/*
 * Shared error keeping and piecewise reading for patch writers; the helpers return false on
 * failure so that a caller can return their result directly.
 */
#include "patch/CPatchWriterBase.h"

#include "platform/CReadFile.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

bool CPatchWriterBase::Fail(std::string why)
{
    if (m_strError.empty())
        m_strError = std::move(why);
    return false;
}

bool CPatchWriterBase::FailWrite()
{
    // Must run before another call can change errno.
    return Fail(std::strerror(errno));
}

bool CPatchWriterBase::FailRead(std::uint64_t offset)
{
    return Fail("the bytes at " + Address(offset) + " could not be read");
}

std::string CPatchWriterBase::Address(std::uint64_t value)
{
    // Room for "0x", 16 digits and the terminating null, 19 in all.
    char text[20];
    std::snprintf(text, sizeof text, "0x%" PRIX64, value);
    return text;
}

bool CPatchWriterBase::ReadPieces(const CReadFile& file, std::uint64_t offset, std::uint64_t length,
                                  std::size_t piece,
                                  const std::function<bool(std::uint64_t, std::string_view)>& fn)
{
    // One buffer serves all pieces, so fn must not keep its view. A length of 10 with piece 4
    // gives 4, 4 and 2 bytes; piece must not be zero, or offset would never advance.
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(length, piece)), '\0');
    for (const std::uint64_t end = offset + length; offset < end;)
    {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(end - offset, piece));
        if (file.Read(offset, bytes.data(), count) != static_cast<std::int64_t>(count))
            return FailRead(offset);
        if (!fn(offset, std::string_view(bytes.data(), count)))
            return false;
        offset += count;
    }
    return true;
}
