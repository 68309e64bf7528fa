/*
 * Turns a message id and its arguments into the text, caption, buttons and icon of a message box,
 * and into a variant for a terminal. The wording lives in one table indexed by the value of
 * EMessage. MakeMessage fills the placeholders and keeps the raw arguments in the message;
 * WithReason may then add a cause. TerminalText builds the text again from the table and those
 * arguments, so that file names and the reason can be escaped on their own. A change to a text's
 * placeholders therefore also concerns IsName and the callers that pass the arguments.
 */
#include "document/CMessage.h"

#include "document/EscapeName.h"

#include <iterator>

namespace
{
// One row of the table. The pointers refer to string literals, which live as long as the program,
// so rows can be read at any time without owning anything.
struct CMessageInfo
{
    // Copied into the message made from the row. The lookup itself goes by position and does not
    // compare this field, so a row must stand at the index of its id.
    EMessage eId;
    // Each %s takes one argument, in order. This is not a printf format: Substituted looks for
    // those two characters only, so numbers must arrive already formatted as strings, and any
    // other percent sign stays as written.
    const char* szText;
    const char* szCaption;
    EButtons buttons;
    EIcon icon;
};

// Short names that keep the rows of the table narrow.
constexpr EButtons kOk = EButtons::Ok;
constexpr EButtons kYesNo = EButtons::YesNo;

// In the order of EMessage.
const CMessageInfo kMessages[] = {
    {EMessage::TwoFilesOnly,
     "Kiv compares two files, but %s file names were given.\nOpen the first and the second file with the "
     "commands of the Actions menu.",
     "Kiv", kOk, EIcon::Stop},
    {EMessage::CannotOpenFile, "Cannot open the file %s", "Error Opening File", kOk, EIcon::Stop},
    {EMessage::VariousSizes, "Files of various sizes!\nCompare according to the length of the smallest file?",
     "Kiv", kYesNo, EIcon::Question},
    {EMessage::InvalidShift, "Invalid shift for file %s", "Error Reading File", kOk, EIcon::Stop},
    {EMessage::CannotReadFile, "Cannot read the file %s", "Error Reading File", kOk, EIcon::Stop},
    {EMessage::NoMemoryToCompare, "Not enough memory to compare the files", "Error Reading File", kOk,
     EIcon::Stop},
    {EMessage::ComparisonCompleted, "The comparison is completed.\n%s", "Kiv", kOk, EIcon::Information},
    {EMessage::ComparisonStopped,
     "The comparison stopped at the limit of discrepancies: nothing was compared from %s of the first file "
     "and %s of the second file on.\n%s",
     "Kiv", kOk, EIcon::Information},
    {EMessage::ComparisonInterrupted,
     "The comparison was interrupted: nothing was compared from %s of the first file and %s of the second "
     "file on.\n%s",
     "Kiv", kOk, EIcon::Information},
    {EMessage::InterruptComparison, "Interrupt comparison?", "Kiv", kYesNo, EIcon::Question},
    {EMessage::SetFirstShift, "Set shift for first file comparison", "Kiv", kOk, EIcon::Stop},
    {EMessage::SetFirstAddress, "Set address for first file comparison", "Kiv", kOk, EIcon::Stop},
    {EMessage::FirstShiftTooBig, "Shift for first file comparison is too big", "Kiv", kOk, EIcon::Stop},
    {EMessage::FirstAddressTooBig, "Address for first file comparison is too big", "Kiv", kOk, EIcon::Stop},
    {EMessage::SetSecondShift, "Set shift for second file comparison", "Kiv", kOk, EIcon::Stop},
    {EMessage::SetSecondAddress, "Set address for second file comparison", "Kiv", kOk, EIcon::Stop},
    {EMessage::SecondShiftTooBig, "Shift for second file comparison is too big", "Kiv", kOk, EIcon::Stop},
    {EMessage::SecondAddressTooBig, "Address for second file comparison is too big", "Kiv", kOk, EIcon::Stop},
    {EMessage::SetByteCount, "Set a number of bytes for comparison", "Kiv", kOk, EIcon::Stop},
    {EMessage::InterruptText, "Interrupt saving as a text file?", "Kiv", kYesNo, EIcon::Question},
    {EMessage::InterruptCsv, "Interrupt saving as a CSV file?", "Kiv", kYesNo, EIcon::Question},
    {EMessage::InterruptXml, "Interrupt saving as a XML file?", "Kiv", kYesNo, EIcon::Question},
    {EMessage::CannotWriteFile, "Cannot write the file %s", "Error Writing File", kOk, EIcon::Stop},
    {EMessage::ReplaceFile, "%s already exists.\nDo you want to replace it?", "Kiv", kYesNo, EIcon::Question},
    {EMessage::CannotPrint, "Cannot print on %s", "Error Printing", kOk, EIcon::Stop},
    {EMessage::InterruptPatch, "Interrupt saving the patch?", "Kiv", kYesNo, EIcon::Question},
    {EMessage::InterruptPatchCheck, "Interrupt checking the patch?", "Kiv", kYesNo, EIcon::Question},
    {EMessage::PatchNotSaved, "No patch was saved.\n%s", "Save Patch", kOk, EIcon::Stop},
    {EMessage::PatchChecked, "%s\n\n%s\n\nchecked against the file\n\n%s\n\n%s", "Apply Patch", kOk,
     EIcon::Information},
    {EMessage::PatchConflicts, "%s\n\n%s\n\nchecked against the file\n\n%s\n\n%s", "Apply Patch", kOk,
     EIcon::Stop},
    {EMessage::PatchApplied, "The patch\n\n%s\n\nwas applied to the file\n\n%s\n\n%s", "Apply Patch", kOk,
     EIcon::Information},
    {EMessage::CannotApplyPatch, "Cannot apply the patch %s to the file %s", "Error Applying Patch", kOk,
     EIcon::Stop},
    {EMessage::InterruptExcel, "Interrupt export to Excel?", "Kiv", kYesNo, EIcon::Question},
    {EMessage::TooManyForExcel, "Too many discrepancies for sending to Excel", "Kiv", kOk, EIcon::Stop},
    {EMessage::CannotOpenExcel, "Can't open Excel", "Export error", kOk, EIcon::Stop},
    {EMessage::WorkbookNotShown,
     "Can't open Excel\n\n%s\n\nThe workbook was written to\n%s\nChoose where to save it.", "Export error",
     kOk, EIcon::Stop},
    {EMessage::ExcelError, "Export to Excel error:\n%s", "Export error", kOk, EIcon::Stop},
    {EMessage::UnknownExcelError, "Unknown export to Excel error", "Export error", kOk, EIcon::Stop},
    {EMessage::SetTransferAddress, "Set the address for transfer!", "Kiv", kOk, EIcon::Stop},
    {EMessage::AddressNotFound, "Specified address not found!", "Kiv", kOk, EIcon::Stop},
    {EMessage::ConfirmEditing,
     "Are you sure you want to substitute file\n\n%s\n%s\n\nwith master file data\n\n%s\n%s",
     "Confirm Editing", kYesNo, EIcon::Question},
    {EMessage::ConfirmBackup,
     "Do you want to backup the file you are editing\n\n%s\n\nwith the backup file\n\n%s", "Confirm Backup",
     kYesNo, EIcon::Question},
    {EMessage::BackupNotCreated, "Backup file is not created!\n%s", "Kiv", kOk, EIcon::Stop},
    {EMessage::ReadOnlyFile,
     "The file you are editing\n\n%s\n\nis a read-only file. Are you sure you want to continue editing?",
     "Confirm Editing", kYesNo, EIcon::Question},
    {EMessage::HiddenFile,
     "The file you are editing\n\n%s\n\nis a hidden file. Are you sure you want to continue editing?",
     "Confirm Editing", kYesNo, EIcon::Question},
    {EMessage::FileChanged,
     "The file %s\nhas changed since it was compared. Compare the files again before editing.",
     "Error Editing File", kOk, EIcon::Stop},
    {EMessage::ChangedWhileCompared,
     "The file %s changed while it was compared: the result may be wrong. Compare the files again.",
     "Error Reading File", kOk, EIcon::Stop},
    {EMessage::NotCompared,
     "The discrepancies shown are not those of the files open now. Compare the files again before editing.",
     "Error Editing File", kOk, EIcon::Stop},
    {EMessage::FileBeingEdited,
     "The file %s\nis being edited by another program. Nothing was written; try again when it has finished.",
     "Error Editing File", kOk, EIcon::Stop},
    {EMessage::InterruptEditing, "Are you sure you want to interrupt file editing?", "Kiv", kYesNo,
     EIcon::Question},
    {EMessage::EditCompleted,
     "Completed editing file\n\n%s\n\n%s bytes have been substituted by master file data\n\n%s", "Kiv", kOk,
     EIcon::Information},
    {EMessage::EditInterrupted,
     "Editing of the file\n\n%s\n\nwas interrupted: %s of the %s ticked bytes have been substituted by "
     "master file data\n\n%s\n\n%s",
     "Kiv", kOk, EIcon::Information},
    {EMessage::CannotEditFile, "Cannot edit the file %s", "Error Editing File", kOk, EIcon::Stop},
    {EMessage::EditFailed, "Cannot edit the file %s\n\n%s\n\n%s", "Error Editing File", kOk, EIcon::Stop},
    {EMessage::AttributesNotRestored,
     "The permissions of the file %s\ncould not be put back as they were: %s", "Error Editing File", kOk,
     EIcon::Stop},
    {EMessage::ConfirmReplacement,
     "File\n\n%s\n\nalready exists. Do you want to replace it with a backup file you are creating?",
     "Confirm Replacement", kYesNo, EIcon::Question},
    {EMessage::InterruptBackup, "Are you sure you want to interrupt backup file creation?", "Kiv", kYesNo,
     EIcon::Question},
    {EMessage::BackupChanged,
     "The file %s\nappeared or changed while the backup was made. It was left as it is, and nothing was "
     "written.",
     "Error Editing File", kOk, EIcon::Stop},
    {EMessage::BackupNotSynced, "The backup %s was made, but putting it on the disk failed: %s", "Kiv", kOk,
     EIcon::Stop},
    {EMessage::ChangedWhileEdited,
     "The file %s\nchanged while it was edited: %s of the %s ticked bytes were written\n\n%s",
     "Error Editing File", kOk, EIcon::Stop},
    {EMessage::RemovedWhileEdited,
     "The file %s\nwas removed or replaced while it was edited: %s of the %s ticked bytes were written\n\n%s",
     "Error Editing File", kOk, EIcon::Stop},
    {EMessage::InterruptShiftSearch, "Interrupt search for a shift?", "Kiv", kYesNo, EIcon::Question},
    {EMessage::NoRealignment, "No realignment is found within %s.", "Kiv", kOk, EIcon::Information},
    {EMessage::Realignment, "The files realign at %s of the first file and %s of the second file.", "Kiv",
     kOk, EIcon::Information},
    {EMessage::CompareFromRealignment, "%s Compare from these addresses?", "Kiv", kYesNo, EIcon::Question},
    {EMessage::CannotOpenHelp, "No application could open %s", "Kiv", kOk, EIcon::Stop},
};
// Catches a row that is missing or one too many, as long as CannotOpenHelp stays the last
// enumerator. Only the count is checked: two rows in swapped places would still compile, and each
// id would then show the other's text.
static_assert(std::size(kMessages) == static_cast<std::size_t>(EMessage::CannotOpenHelp) + 1,
              "one entry per message, in the order of EMessage");

// Whether the argument at index of the message is the name of a file.
bool IsName(EMessage id, std::size_t index)
{
    // The index counts the placeholders of the message's text from 0. When a text gains, loses or
    // reorders a %s, its case here has to follow, or TerminalText escapes the wrong argument.
    switch (id)
    {
    // Both name the edited file first and the master file third. What stands between them, and
    // after the master file in ConfirmEditing, is not a name.
    case EMessage::ConfirmEditing:
    case EMessage::EditCompleted:
        return index == 0 || index == 2;
    // The two counts, written and ticked, come between the names, which moves the master file to
    // index 3.
    case EMessage::EditInterrupted:
        return index == 0 || index == 3;
    case EMessage::ConfirmBackup:
        return index <= 1;
    // Index 0 is the text shown above the sentence about the workbook; the path it was written to
    // comes second.
    case EMessage::WorkbookNotShown:
        return index == 1;
    // The first argument is a line of text above the names, the last one the text below them; the
    // patch and the file stand between.
    case EMessage::PatchChecked:
    case EMessage::PatchConflicts:
        return index == 1 || index == 2;
    // The patch, then the file. PatchApplied has a third argument, the closing text, which is not
    // a name; CannotApplyPatch has just the two.
    case EMessage::PatchApplied:
    case EMessage::CannotApplyPatch:
        return index <= 1;
    // The texts that begin with their one name. Whatever follows is a count or other text: in
    // ChangedWhileEdited, index 0 is the file, 1 and 2 are the byte counts and 3 is the closing
    // text.
    case EMessage::CannotOpenFile:
    case EMessage::InvalidShift:
    case EMessage::CannotReadFile:
    case EMessage::CannotWriteFile:
    case EMessage::ReplaceFile:
    case EMessage::ReadOnlyFile:
    case EMessage::HiddenFile:
    case EMessage::FileChanged:
    case EMessage::ChangedWhileCompared:
    case EMessage::FileBeingEdited:
    case EMessage::CannotEditFile:
    case EMessage::EditFailed:
    case EMessage::AttributesNotRestored:
    case EMessage::ConfirmReplacement:
    case EMessage::BackupChanged:
    case EMessage::BackupNotSynced:
    case EMessage::ChangedWhileEdited:
    case EMessage::RemovedWhileEdited:
    case EMessage::CannotOpenHelp:
        return index == 0;
    // Messages without arguments end here, and so do those whose arguments are passed on
    // unescaped, such as the count in TwoFilesOnly or the addresses in Realignment. A new message
    // that shows a file name needs a case above.
    default:
        return false;
    }
}

// Fills the placeholders from left to right and never searches text it has already inserted. For
// "Cannot apply the patch %s to the file %s" with the arguments "a%sb" and "c", the result is
// "Cannot apply the patch a%sb to the file c"; a search from the start each time would have put
// "c" inside the first name.
std::string Substituted(const CMessageInfo& info, const std::vector<std::string>& arguments)
{
    std::string text = info.szText;
    std::size_t at = 0;
    for (const std::string& argument : arguments)
    {
        at = text.find("%s", at);
        // Arguments beyond the last placeholder are dropped. With too few arguments the loop ends
        // early instead, and the remaining %s stay visible in the text.
        if (at == std::string::npos)
            break;
        text.replace(at, 2, argument);
        // Moves past the inserted text. An empty argument moves by 0, which still makes progress,
        // because its placeholder is gone.
        at += argument.size();
    }
    return text;
}
} // namespace

CMessage MakeMessage(EMessage id, std::initializer_list<std::string> arguments)
{
    // There is no range check: id must be one of the enumerators that have a row.
    const CMessageInfo& info = kMessages[static_cast<std::size_t>(id)];
    // An initializer_list does not own its strings and hands them out as const, so they are copied
    // into a vector that the message can keep.
    std::vector<std::string> given(arguments);
    std::string text = Substituted(info, given);
    // The text was built from the arguments before they are moved into the message, where
    // TerminalText finds them again unescaped.
    return {info.eId, std::move(text), info.szCaption, info.buttons, info.icon, std::move(given), {}};
}

// Takes the message by value, so the result of MakeMessage can be passed straight in and the
// caller's own copy stays as it was. "Cannot open the file a.bin" with the reason "Permission
// denied" becomes "Cannot open the file a.bin: Permission denied".
CMessage WithReason(CMessage message, const std::string& why)
{
    // With no reason the message goes back unchanged, without a colon that leads to nothing.
    if (!why.empty())
    {
        message.strText += ": " + why;
        // Kept apart from the text as well, because TerminalText does not read strText and adds
        // the reason itself. A second call would lengthen the text again but replace this field.
        message.strReason = why;
    }
    return message;
}

// Does not start from strText: once the arguments are merged in, names can no longer be told from
// the message's own words and line breaks. Anything a caller changes in strText directly is
// therefore not seen here.
std::string TerminalText(const CMessage& message)
{
    const CMessageInfo& info = kMessages[static_cast<std::size_t>(message.eId)];
    // A copy, so that the message keeps its raw arguments and can still be shown in a box.
    std::vector<std::string> shown = message.arrArguments;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (IsName(message.eId, i))
            shown[i] = EscapeName(shown[i]);
    const std::string text = Substituted(info, shown);
    // The reason is escaped whole, whichever message it belongs to, and joined with the same colon
    // and space that WithReason uses, so both forms read alike.
    return message.strReason.empty() ? text : text + ": " + EscapeName(message.strReason);
}
