#include "cli/CConsoleHost.h"

#include "cli/StandardStreams.h"
#include "platform/CReportFile.h"

#include <atomic>
#include <csignal>
#include <string>
#include <unistd.h>

namespace
{
// The signal may arrive on any thread, a comparison worker included, so the
// count is a lock-free atomic rather than a plain sig_atomic_t.
std::atomic<int> g_nInterrupts = 0;
static_assert(std::atomic<int>::is_always_lock_free);

// Ends the program as the signal would have, but for the report being written: its temporary file goes,
// the old report stays.
void EndBy(int signal)
{
    RemoveUnfinishedReport();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void OnInterrupt(int)
{
    // The second press ends the program as if it had never been caught.
    if (g_nInterrupts.fetch_add(1) + 1 >= 2)
        EndBy(SIGINT);
}

// Catches the signal; with bUnlessIgnored, not when it was ignored at the start (nohup ignores SIGHUP).
void Catch(int signal, void (*handler)(int), bool bUnlessIgnored)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction before = {};
    sigaction(signal, &action, &before);
    if (bUnlessIgnored && before.sa_handler == SIG_IGN)
        sigaction(signal, &before, nullptr);
}
} // namespace

void CConsoleHost::CatchInterrupts()
{
    Catch(SIGINT, OnInterrupt, false);
    for (const int signal : {SIGTERM, SIGHUP})
        Catch(signal, EndBy, true);
}

void CConsoleHost::ShowError(const std::string& text)
{
    m_bTrouble = true;
    WriteLine(stderr, "kiv-cli: " + text);
}

void CConsoleHost::PrintLine(std::FILE* stream, const std::string& text)
{
    // A line that did not arrive is a result lost: in the counting mode, the only result.
    if (!WriteLine(stream, text))
        m_bTrouble = true;
}

EAnswer CConsoleHost::MessageBox(const CMessage& message)
{
    m_progress.Erase();
    switch (message.eId)
    {
    case EMessage::VariousSizes:
        PrintLine(stderr, "kiv-cli: Files of various sizes!");
        return EAnswer::Yes;
    case EMessage::ComparisonCompleted:
    case EMessage::ComparisonStopped:
    case EMessage::ComparisonInterrupted:
    case EMessage::EditCompleted:
        PrintLine(m_pSummary, TerminalText(message));
        return EAnswer::Ok;
    case EMessage::ConfirmBackup:
        return m_bBackup ? EAnswer::Yes : EAnswer::No;
    case EMessage::ConfirmReplacement:
        return AnswerReplacement(message);
    case EMessage::ConfirmEditing:
    case EMessage::ReadOnlyFile:
    case EMessage::HiddenFile:
        return AskPerson(message);
    default:
        break;
    }
    if (message.buttons == EButtons::YesNo)
        return EAnswer::Yes;
    ShowError(TerminalText(message));
    return EAnswer::Ok;
}

// The backup path is the one line of the question between its first and its last paragraph.
EAnswer CConsoleHost::AnswerReplacement(const CMessage& question)
{
    const std::string& text = TerminalText(question);
    const std::size_t start = text.find("\n\n") + 2;
    const std::string backup = text.substr(start, text.rfind("\n\n") - start);
    if (m_replaceBackup)
    {
        if (!*m_replaceBackup)
            PrintLine(stderr,
                      "kiv-cli: the backup file " + backup + " is kept as it is; no new backup is made");
        return *m_replaceBackup ? EAnswer::Yes : EAnswer::No;
    }
    if (!m_bYes)
        return AskPerson(question);
    ShowError("the backup file " + backup +
              " exists already and may hold the only copy of the file as it was; nothing was edited: give "
              "--replace-backup to replace it, or --keep-backup to keep it and edit without a new backup");
    return EAnswer::Cancel;
}

EAnswer CConsoleHost::AskPerson(const CMessage& question)
{
    if (m_bYes)
        return EAnswer::Yes;
    const std::string text = TerminalText(question);
    if (!::isatty(STDIN_FILENO))
    {
        ShowError("the edit needs an answer to \"" + text.substr(0, text.find('\n')) +
                  "\": give --yes, or run kiv-cli on a terminal");
        return EAnswer::No;
    }
    // A question that cannot be shown cannot be answered.
    if (!WriteText(stderr, text + "\n[y/N] "))
    {
        m_bTrouble = true;
        return EAnswer::No;
    }
    char answer[16] = {};
    if (!std::fgets(answer, sizeof answer, stdin))
        return EAnswer::No;
    return answer[0] == 'y' || answer[0] == 'Y' ? EAnswer::Yes : EAnswer::No;
}

bool CConsoleHost::DrainMessages()
{
    if (m_bEscapePosted)
    {
        m_bEscapePosted = false;
        return true;
    }
    const int interrupts = g_nInterrupts.load();
    if (interrupts == m_nInterruptsSeen)
        return false;
    m_nInterruptsSeen = interrupts;
    return true;
}

void CConsoleHost::PostEscape()
{
    m_bEscapePosted = true;
}
