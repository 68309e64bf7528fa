#pragma once

#include <string>

class CBusyState;
class CHost;

// The backup path of a file about to be edited: the extension of the file name (from its last ".")
// replaced by ".kivbak", or ".kivbak" added when the name has none. The folders are never touched:
// "/data/image.old/dump" gives "/data/image.old/dump.kivbak", "/data/.hidden" "/data/.hidden.kivbak".
std::string BackupPath(const std::string& path);

// Copies source to backup before an edit, with the progress bar, "Creating backup file... Press Esc key
// to interrupt a process" and Esc ("Are you sure you want to interrupt backup file creation?"). A file at
// backup is replaced only after "Confirm Replacement"; No keeps it as the backup. Returns true when the
// editing may go on: the copy is complete and on the device, or the old backup was kept.
bool BackupFile(CHost& host, CBusyState& busy, const std::string& source, const std::string& backup);
