#pragma once

#include "platform/CFileResult.h"

#include <optional>
#include <string>

// What the editing asks about a file before it writes into it. Read-only: the owner has no write
// permission. Hidden: the file name starts with ".". There is no system attribute here. Changing them
// never renames the file: only the read-only one can be cleared (the owner's write bit is added) and
// put back (the mode bits as found). Each works on an open descriptor of the file, so that what it
// looks at or changes is the file that was opened, never what a path names by then.
struct CFileAttributes
{
    bool bReadOnly = false;
    bool bHidden = false;
    unsigned nMode = 0; // the permission bits as found
};

// The attributes of the file open at fd, whose path (for its name) is path; nothing when it cannot be
// looked at.
std::optional<CFileAttributes> ReadAttributes(int fd, const std::string& path);
// Lets the owner write the file; fails (Permissions) when the mode could not be changed.
CFileResult ClearReadOnly(int fd, const CFileAttributes& found);
// Puts the mode bits back as they were found; fails (Permissions) when that failed.
CFileResult RestoreAttributes(int fd, const CFileAttributes& found);
