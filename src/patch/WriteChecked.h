#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Writes all of bytes at the descriptor's position, which must be offset, and reads them back through the
// descriptor, so that a write that put other bytes than it was given is found before the file is used.
// readBack is room for the reading. A failure gives what went wrong, to follow "the result ...": "could
// not be written: ...", "could not be read back: ..." or "read back is not what was written".
std::optional<std::string> WriteChecked(int fd, std::uint64_t offset, std::string_view bytes,
                                        std::string& readBack);
