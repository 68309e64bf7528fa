#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Called after each chunk with the bytes copied so far and the source's size; returning false cancels
// the copy.
using FCopyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Copies the regular file source to a new file target (which must not exist) in chunks, keeping the
// mode bits. The copy is on the device (fsync) and as long as the source before it reports success.
// A copy that fails or is cancelled removes what it wrote of target. Returns true on success.
bool CopyFileWithProgress(const std::string& source, const std::string& target,
                          const FCopyProgress& progress);
