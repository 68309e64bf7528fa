#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// Every message Kiv shows, by identifier. The texts, captions, buttons and icons stand in one table
// (MakeMessage); front ends that cannot show a box (kiv-cli, the benchmark) decide by the identifier,
// never by the text.

enum class EButtons
{
    Ok,
    YesNo
};

enum class EIcon
{
    None,
    Information,
    Question,
    Stop
};

enum class EAnswer
{
    Ok,
    Yes,
    No,
    Cancel // the question is not answered and what asked it stops (kiv-cli, when no option answers it)
};

enum class EMessage
{
    // Starting
    TwoFilesOnly, // %s: the number of file names given to the window

    // Opening and comparing
    CannotOpenFile, // %s: the path
    VariousSizes,   // the question before comparing files of different sizes
    InvalidShift,   // %s: the path of the file that became shorter than its start
    CannotReadFile, // %s: the path
    NoMemoryToCompare,
    ComparisonCompleted,   // %s: the summary
    ComparisonStopped,     // %s, %s: the first addresses not compared, of each file; %s: the summary
    ComparisonInterrupted, // %s, %s: the first addresses not compared, of each file; %s: the summary
    InterruptComparison,

    // Option problems
    SetFirstShift,
    SetFirstAddress,
    FirstShiftTooBig,
    FirstAddressTooBig,
    SetSecondShift,
    SetSecondAddress,
    SecondShiftTooBig,
    SecondAddressTooBig,
    SetByteCount,

    // Reports
    InterruptText,
    InterruptCsv,
    InterruptXml,
    CannotWriteFile, // %s: the path
    ReplaceFile,     // %s: the path
    CannotPrint,     // %s: the printer's name

    // Patches
    InterruptPatch,
    InterruptPatchCheck,
    PatchNotSaved,    // %s: why
    PatchChecked,     // the kind, the patch path, the file path, what the check found
    PatchConflicts,   // the kind, the patch path, the file path, the entries that do not match
    PatchApplied,     // the patch path, the file path, what was written
    CannotApplyPatch, // the patch path, the file path; the reason after it

    // Spreadsheet export
    InterruptExcel,
    TooManyForExcel,
    CannotOpenExcel,
    WorkbookNotShown, // why no application showed it, where it was written
    ExcelError,       // %s: the application's reason
    UnknownExcelError,

    // Go To
    SetTransferAddress,
    AddressNotFound,

    // Editing and the backup copy
    ConfirmEditing,       // the edited path and description, the master path and description
    ConfirmBackup,        // the edited path, the backup path
    BackupNotCreated,     // why
    ReadOnlyFile,         // the edited path
    HiddenFile,           // the edited path
    FileChanged,          // the edited or the master path: it is no longer the file that was compared
    ChangedWhileCompared, // %s: the path of a file that changed during the comparison
    NotCompared,          // the store does not hold the discrepancies of the files open now
    FileBeingEdited,      // the edited path: another program holds its lock
    InterruptEditing,
    EditCompleted,         // the edited path, the count, the master path
    EditInterrupted,       // the edited path, the counts written and ticked, the master path, the backup
    CannotEditFile,        // the edited path
    EditFailed,            // the edited path, what was written and what failed, the backup
    AttributesNotRestored, // the edited path, why
    ConfirmReplacement,    // the backup path
    InterruptBackup,
    BackupChanged,      // the backup path: something appeared or changed there after the question
    BackupNotSynced,    // the backup path, why: made, but the folder is not on the disk
    ChangedWhileEdited, // the edited path, the counts written and ticked, the backup
    RemovedWhileEdited, // the edited path, the counts written and ticked, the backup

    // Find Shift
    InterruptShiftSearch,
    NoRealignment,          // %s: the window's size
    Realignment,            // %s, %s: the addresses in the first and the second file
    CompareFromRealignment, // %s: the Realignment text

    // Help
    CannotOpenHelp, // %s: the manual's path or the home page's address
};

struct CMessage
{
    EMessage eId;
    std::string strText; // plain text: paths are data, never markup
    std::string strCaption;
    EButtons buttons;
    EIcon icon;
    std::vector<std::string> arrArguments; // what replaced the "%s" of the text, in order
    std::string strReason;                 // what WithReason added
};

// The message id with the "%s" of its text replaced by the arguments, in order.
CMessage MakeMessage(EMessage id, std::initializer_list<std::string> arguments = {});
inline CMessage MakeMessage(EMessage id, const std::string& argument)
{
    return MakeMessage(id, {argument});
}
// The message with why it happened after its text, as "TEXT: WHY" (nothing added when why is empty).
CMessage WithReason(CMessage message, const std::string& why);
// The text of the message for a terminal: the names of files in it, and the reason, escaped (EscapeName),
// so that a name cannot send a control sequence or break a line; the rest as in strText.
std::string TerminalText(const CMessage& message);
