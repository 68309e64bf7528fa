#pragma once

#include <atomic>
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

    // Waits for the hash of the first file (false) or the second (true); nothing when the file could not
    // be read whole.
    std::optional<std::string> Get(bool bSecond);

private:
    std::atomic<bool> m_bStop{false};
    std::future<std::optional<std::string>> m_first;
    std::future<std::optional<std::string>> m_second;
};
