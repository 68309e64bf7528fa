#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <string>

class CReadFile;

// The SHA-256 of the two files of a comparison, computed from the moment this is made on threads of their
// own (for each file, one reads and one hashes), so that they run beside the comparison and the writing of
// the entries rather than before them. The files must stay open while this lives; going away stops the
// threads and waits for them.
class CPatchHashes
{
public:
    CPatchHashes(const CReadFile& first, std::uint64_t firstSize, const CReadFile& second,
                 std::uint64_t secondSize);
    ~CPatchHashes();
    CPatchHashes(const CPatchHashes&) = delete;
    CPatchHashes& operator=(const CPatchHashes&) = delete;

    // Waits at most for wait until both hashes are ready; true when they are.
    bool WaitFor(std::chrono::milliseconds wait) const;
    // The bytes of both files read for their hashes so far.
    std::uint64_t Read() const { return m_nRead; }
    // Waits for the hash of the first file (false) or the second (true); nothing when the file could not
    // be read whole.
    std::optional<std::string> Get(bool bSecond);

private:
    std::atomic<bool> m_bStop{false};
    std::atomic<std::uint64_t> m_nRead{0};
    std::future<std::optional<std::string>> m_first;
    std::future<std::optional<std::string>> m_second;
};
