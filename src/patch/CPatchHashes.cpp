#include "patch/CPatchHashes.h"

#include "patch/CBackgroundSha256.h"
#include "platform/CReadFile.h"

#include <algorithm>

namespace
{
constexpr std::size_t kPiece = 1 << 20;

// The SHA-256 of the whole file, or nothing when it could not be read or bStop was set. The file is read
// here while what was read is hashed on a thread of its own: the hash alone sets the pace. nRead counts
// the bytes read.
std::optional<std::string> HashOf(const CReadFile& file, std::uint64_t size, const std::atomic<bool>& bStop,
                                  std::atomic<std::uint64_t>& nRead)
{
    CBackgroundSha256 hash;
    std::string piece(kPiece, '\0');
    for (std::uint64_t at = 0; at < size; at += kPiece)
    {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(size - at, kPiece));
        if (bStop || file.Read(at, piece.data(), count) != static_cast<std::int64_t>(count))
            return std::nullopt;
        hash.Update(piece.data(), count);
        nRead += count;
    }
    return hash.HexDigest();
}
} // namespace

CPatchHashes::CPatchHashes(const CReadFile& first, std::uint64_t firstSize, const CReadFile& second,
                           std::uint64_t secondSize)
    : m_first(std::async(std::launch::async,
                         [&first, firstSize, this] { return HashOf(first, firstSize, m_bStop, m_nRead); })),
      m_second(std::async(std::launch::async, [&second, secondSize, this]
                          { return HashOf(second, secondSize, m_bStop, m_nRead); }))
{
}

CPatchHashes::~CPatchHashes()
{
    m_bStop = true;
    for (auto* future : {&m_first, &m_second})
        if (future->valid())
            future->wait();
}

bool CPatchHashes::WaitFor(std::chrono::milliseconds wait) const
{
    const auto until = std::chrono::steady_clock::now() + wait;
    return m_first.wait_until(until) == std::future_status::ready &&
           m_second.wait_until(until) == std::future_status::ready;
}

std::optional<std::string> CPatchHashes::Get(bool bSecond)
{
    return (bSecond ? m_second : m_first).get();
}
