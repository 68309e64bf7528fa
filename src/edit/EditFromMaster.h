#pragma once

#include "compare/ESide.h"
#include "edit/CFileEdit.h"

#include <cstdint>
#include <memory>

class IEditedComparison;

// How an editing pass ended: refused before anything was written (a question answered No, a backup that
// could not be made, a file changed or locked), every ticked byte written, on the disk and read back,
// interrupted by a person after part of them (those on the disk and read back), or failed part-way.
enum class EEditOutcome
{
    Refused,
    Completed,
    Interrupted,
    Failed
};

// The counts are those of the whole repair, every pass so far.
struct CEditEnd
{
    EEditOutcome eOutcome = EEditOutcome::Refused;
    std::uint64_t nWritten = 0; // bytes substituted
    std::uint64_t nTicked = 0;  // rows ticked when each pass began
};

// One repair of a file from the master: the master file's byte written into the edited file at every
// ticked discrepancy, Edit First File (edited kFirstSide, the second file the master) or Edit Second File
// (edited kSecondSide), in one pass or, when the store cannot hold all the discrepancies at once, in a
// pass after each comparison of the rest. Only the results of a comparison of the files open now are
// written (ResultsEditable), and only while both files are still as the first comparison found them (the
// edited file: as the last pass left it).
//
// The first pass, in order: both files checked; "Confirm Editing", showing them as they are now; the
// edited file's lock (a second editor is refused), held until the repair ends; both files checked again;
// "Confirm Backup" and the backup, made once; the read-only or hidden question. Every pass: the file
// opened for writing and checked again on that descriptor; the write phase with the progress bar and Esc,
// each run of adjacent ticked bytes in one write, the written rows leaving the store and both lists (one
// step at a time, or with bFastRefresh unticked during the writes and removed together at the end), the
// size and the name of the file watched; the pass put on the disk and every written byte read back
// through the descriptor that wrote it. Complete() then says the whole repair is done and puts the
// attributes back. A failure once writing began says how much the repair wrote and why, and resets the
// comparison; an interruption says how much it wrote. Busy for each pass, questions included.
class CMasterRepair
{
public:
    CMasterRepair(IEditedComparison& state, ESide edited, bool bFastRefresh);
    ~CMasterRepair();
    CMasterRepair(const CMasterRepair&) = delete;
    CMasterRepair& operator=(const CMasterRepair&) = delete;

    // Writes the rows ticked now; Completed when every one of them was written. A repair that was
    // refused, interrupted or failed takes no further pass (Refused, nothing done).
    CEditEnd Pass();
    // After the last pass that completed: the closing message with the counts of the whole repair, the
    // attributes put back, and the file as it is now becomes the one the results describe.
    void Complete();

private:
    class CPass;
    void Reset();
    // The edit ended (attributes put back): the slot takes the edited file's identity now and is described
    // again.
    void TakeEditedState();

    IEditedComparison& m_state;
    const ESide m_edited;
    const bool m_bFastRefresh;
    std::unique_ptr<CFileEdit> m_edit; // from the first pass on
    CEditEnd m_end;
    bool m_bEnded = false;     // refused, interrupted or failed: no further pass
    bool m_bCompleted = false; // a pass completed since the last Complete()
};

// The repair of the ticked rows in one pass, completed when it can be: the window's Edit First File and
// Edit Second File.
CEditEnd EditFromMaster(IEditedComparison& state, ESide edited, bool bFastRefresh);
