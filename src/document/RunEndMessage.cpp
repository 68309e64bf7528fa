/*
 * Turns the ending of a run into the wording shown for it in a box, a status pane and a report.
 * The box and the pane each switch on the ending; the note is cut from the box's own message, so a
 * report and the box word the same ending alike. Nothing is kept between calls.
 */
#include "document/RunEndMessage.h"

#include <cinttypes>
#include <cstdio>

namespace
{
// Sixteen upper-case hexadecimal digits, as the lists and the reports show an address.
std::string Address(std::uint64_t value)
{
    // Sixteen digits and the terminating null: 0x1F gives "000000000000001F".
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016" PRIX64, value);
    return digits;
}
} // namespace

CMessage RunEndMessage(const CRunEnd& end, const std::string& strSummary, const std::string& strChangedPath)
{
    switch (end.eEnding)
    {
    case ERunEnding::Completed:
        break;
    case ERunEnding::StoppedAtLimit:
        return MakeMessage(EMessage::ComparisonStopped,
                           {Address(end.nFirstNext), Address(end.nSecondNext), strSummary});
    case ERunEnding::Interrupted:
        return MakeMessage(EMessage::ComparisonInterrupted,
                           {Address(end.nFirstNext), Address(end.nSecondNext), strSummary});
    case ERunEnding::Failed:
        return MakeMessage(EMessage::ChangedWhileCompared, strChangedPath);
    }
    return MakeMessage(EMessage::ComparisonCompleted, strSummary);
}

std::string RunEndPaneText(const CRunEnd& end, const std::string& strCompleted, const std::string& strCounts)
{
    switch (end.eEnding)
    {
    case ERunEnding::Completed:
        break;
    case ERunEnding::StoppedAtLimit:
        return "Stopped at the limit. " + strCounts;
    case ERunEnding::Interrupted:
        return "Interrupted. " + strCounts;
    case ERunEnding::Failed:
        return "A file changed. " + strCounts;
    }
    return strCompleted;
}

std::string RunEndNote(const CRunEnd& end, const std::string& strChangedPath)
{
    // Tested before the message is built, because RunEndMessage words a Failed ending as a changed
    // file whether or not end.changed is set.
    if (end.Completed() || (end.eEnding == ERunEnding::Failed && !end.changed))
        return std::string();
    // A report line, like a terminal, shows a file's name escaped.
    const std::string text = TerminalText(RunEndMessage(end, std::string(), strChangedPath));
    // For a text of one line find gives npos, and substr then keeps all of it.
    return text.substr(0, text.find('\n'));
}
