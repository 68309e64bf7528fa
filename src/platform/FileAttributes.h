#pragma once

#include <optional>
#include <string>

// What the editing asks about a file before it writes into it. Read-only: the owner has no write
// permission. Hidden: the file name starts with ".". There is no system attribute here. Changing them
// never renames the file: only the read-only one can be cleared (the owner's write bit is added) and
// put back (the mode bits as found).
struct CFileAttributes
{
    bool bReadOnly = false;
    bool bHidden = false;
    unsigned nMode = 0; // the permission bits as found
};

// The attributes of what path names, or nothing when it cannot be looked at.
std::optional<CFileAttributes> ReadAttributes(const std::string& path);
// Lets the owner write the file; false when the mode could not be changed.
bool ClearReadOnly(const std::string& path, const CFileAttributes& found);
// Puts the mode bits back as they were found.
bool RestoreAttributes(const std::string& path, const CFileAttributes& found);
