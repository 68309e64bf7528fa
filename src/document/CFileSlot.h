#pragma once

#include "platform/CFileIdentity.h"
#include "platform/CReadFile.h"

#include <cstdint>
#include <optional>
#include <string>

// One of the two files of a comparison: the path as chosen, the read handle, and what opening recorded.
// The size and the description stay after the file is closed, until the next opening.
struct CFileSlot
{
    std::string m_strPath;
    CReadFile m_hFile;
    bool m_bOpen = false;
    std::uint64_t m_nSize = 0;
    std::optional<CFileIdentity> m_identity; // at opening: which file it was and its state then
    // Taken from the read handle when the last comparison started, and kept when the file was still so
    // when it ended: the file that its discrepancies describe. Empty when they may not be edited.
    std::optional<CFileIdentity> m_compared;
    std::string m_strInfo; // "Size: %s bytes,\r\nModified: %s"
};
