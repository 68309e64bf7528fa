#pragma once

#include "platform/CFileIdentity.h"

#include <string>
#include <vector>

class CBusyState;
class CHost;
class CReadFile;

// The backup path of a file about to be edited: the extension of the file name (from its last ".")
// replaced by ".kivbak", or ".kivbak" added when the name has none. The folders are never touched:
// "/data/image.old/dump" gives "/data/image.old/dump.kivbak", "/data/.hidden" "/data/.hidden.kivbak".
std::string BackupPath(const std::string& path);

// How a backup ended. Only Made and NotSynced changed anything at the backup path.
enum class EBackup
{
    Made,          // a complete copy of the file as compared is on the disk under the backup path
    Kept,          // the person chose to keep the file that was there as the backup
    Refused,       // the person declined to go on (Cancel to "Confirm Replacement"); nothing changed
    Failed,        // no backup: strReason says why; whatever was at the backup path is as it was
    SourceChanged, // the file is no longer as compared; whatever was at the backup path is as it was
    BackupChanged, // what is at the backup path appeared or changed after the question; it was left alone
    NotSynced      // the copy replaced what was at the backup path, but the folder could not be put on the
                   // disk (strReason: the system's text): the old backup is gone and the new one may not
                   // survive a crash
};

struct CBackupResult
{
    EBackup eOutcome = EBackup::Failed;
    std::string strReason;
};

// Copies the file open as source (the file about to be edited, expected in the state compared) to
// backup, with the progress bar, "Creating backup file... Press Esc key to interrupt a process" and Esc
// ("Are you sure you want to interrupt backup file creation?"). Only a regular file at backup is ever
// replaced, and only after "Confirm Replacement" (No keeps it as the backup); anything else there (a
// link, a folder, a FIFO), or a file that is one of the compared files, is refused untouched. What was
// at backup when the question was answered (nothing, or that file) is all the copy may replace: a file
// that appears or changes meanwhile is left alone. source must be as expected just before the copy and
// again just before the rename. The copy replaces the old backup only once it is complete and on the disk
// (CopyFileReplacing), so a failed, interrupted or killed copy leaves the old backup as it was.
CBackupResult BackupFile(CHost& host, CBusyState& busy, const CReadFile& source,
                         const CFileIdentity& expected, const std::string& backup,
                         const std::vector<CFileIdentity>& compared);
