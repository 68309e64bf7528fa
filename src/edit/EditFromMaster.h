#pragma once

#include "compare/ESide.h"

class CComparisonState;

// Writes the master file's byte into the edited file at every ticked discrepancy: Edit First File
// (edited kFirstSide, the second file the master) or Edit Second File (edited kSecondSide). In order:
// "Confirm Editing"; "Confirm Backup" and the backup copy; the read-only or hidden question; a check that
// the edited file is still the file that was compared (else nothing is written); the write phase with
// the progress bar and Esc, the written rows leaving the store and both lists (one by one, or with
// bFastRefresh unticked during the writes and removed together at the end); the file put on the device
// and every written byte read back; the completion message; the attributes put back and the file
// reopened for reading. A failure to open, write or verify shows "Cannot edit the file %s" and resets
// the comparison. Busy for the whole command, questions included.
void EditFromMaster(CComparisonState& state, ESide edited, bool bFastRefresh);
