#pragma once

#include "compare/ESide.h"

#include <cstdint>

class CComparisonState;

// How an editing run ended: refused before anything was written (a question answered No, a backup that
// could not be made, a file changed or locked), every ticked byte written, on the disk and read back,
// interrupted by a person after part of them (those on the disk and read back), or failed part-way.
enum class EEditOutcome
{
    Refused,
    Completed,
    Interrupted,
    Failed
};

struct CEditEnd
{
    EEditOutcome eOutcome = EEditOutcome::Refused;
    std::uint64_t nWritten = 0; // bytes substituted
    std::uint64_t nTicked = 0;  // rows ticked when the run began
};

// Writes the master file's byte into the edited file at every ticked discrepancy: Edit First File
// (edited kFirstSide, the second file the master) or Edit Second File (edited kSecondSide). Only the
// results of a comparison of the files open now are written (ResultsEditable), and only while both files
// are still as that comparison found them. In order: "Confirm Editing"; the edited file's lock (a second
// editor is refused); both files checked against the comparison; "Confirm Backup" and the backup copy;
// the read-only or hidden question; the file opened for writing and checked again on that descriptor; the
// write phase with the progress bar and Esc, the written rows leaving the store and both lists (one by
// one, or with bFastRefresh unticked during the writes and removed together at the end); the file put on
// the disk and every written byte read back through the descriptor that wrote it; the closing message,
// which says so when the run was interrupted; the attributes put back. A failure once writing began says
// how much was written and why, and resets the comparison. Busy for the whole command, questions included.
CEditEnd EditFromMaster(CComparisonState& state, ESide edited, bool bFastRefresh);
