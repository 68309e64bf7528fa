#pragma once

#include <string>
#include <sys/types.h>

// The steps that replace a file only once its new content is complete: a new temporary file beside it,
// renamed over it later, and the folder put on the device so that the rename survives a crash.

// Creates a new file named prefix and six random letters and digits (O_EXCL, so never an existing file or
// a link), open for reading and writing with mode (less the umask), and takes its exclusive advisory lock
// (flock), which tells a running writer from a killed one. Returns the descriptor and sets path; -1 with
// errno set when none can be made.
int CreateTemporaryBeside(const std::string& prefix, mode_t mode, std::string& path);

// The folder that holds path ("." for a bare name).
std::string FolderOf(const std::string& path);

// Whether a rename with a flag (RENAME_EXCHANGE, RENAME_NOREPLACE) failed with error because the file
// system or the kernel does not know the flag, so that a plain rename or a link must serve instead.
bool RenameUnsupported(int error);

// Puts the folder that holds path on the device (fsync): a rename in it is durable only then. False with
// errno set when the folder cannot be opened or synced.
bool SyncFolderOf(const std::string& path);
