#pragma once

#include "cli/CProgressLine.h"
#include "document/CComparisonObserver.h"
#include "document/CWindowlessHost.h"

#include <cstdio>
#include <optional>

// The host on a terminal. Messages go to standard error as "kiv-cli: " and their text, and any error
// message counts as trouble; the summary of a comparison goes, without the prefix, to the summary
// stream. Questions are answered Yes: the one about files of different sizes (with a note on standard
// error) and the interruption questions, which only Ctrl+C brings up. Ctrl+C is the Esc key: the first
// press is reported by the next drain, a second one ends the program at once. Progress shows on a
// terminal only (CProgressLine on standard error). Windows and lists do not exist here. A line that
// cannot be written is trouble too.
class CConsoleHost : public CWindowlessHost, public CComparisonObserver
{
public:
    explicit CConsoleHost(std::FILE* summary) : m_pSummary(summary) {}

    // Installs the Ctrl+C handler, and handlers that let SIGTERM and SIGHUP end the program as they
    // would but remove an unfinished report's temporary file first (once per process).
    static void CatchInterrupts();

    // An error message was shown.
    bool HadTrouble() const { return m_bTrouble; }
    // Ctrl+C was pressed and seen by a drain.
    bool WasInterrupted() const { return m_nInterruptsSeen > 0; }
    // Shows a message of kiv-cli's own, as an error.
    void ShowError(const std::string& text);
    // How an edit's questions are answered: bYes answers all of them Yes; otherwise they are asked on
    // the terminal, and without one refused (as trouble). bBackup answers the backup question.
    // replaceBackup answers "Confirm Replacement" (false: the old backup is kept, and that is said);
    // without it, bYes does not: the edit is refused (Cancel, as trouble), since the old backup may hold
    // the only copy of the file as it was before an earlier edit.
    void SetEditAnswers(bool bYes, bool bBackup, std::optional<bool> replaceBackup)
    {
        m_bYes = bYes;
        m_bBackup = bBackup;
        m_replaceBackup = replaceBackup;
    }

    EAnswer MessageBox(const CMessage& message) override;
    bool DrainMessages() override;
    void PostEscape() override;
    void ShowProgress() override { m_progress.Start(); }
    void SetProgressBytes(std::uint64_t done, std::uint64_t total) override
    {
        m_progress.Update(done, total);
    }
    void HideProgress() override { m_progress.Stop(); }

private:
    // Writes a line; a failure is trouble, said on standard error when it was standard output.
    void PrintLine(std::FILE* stream, const std::string& text);

    std::FILE* m_pSummary;
    CProgressLine m_progress{stderr};
    bool m_bTrouble = false;
    int m_nInterruptsSeen = 0;
    bool m_bEscapePosted = false;
    bool m_bYes = false;
    bool m_bBackup = true;
    std::optional<bool> m_replaceBackup;

    EAnswer AskPerson(const CMessage& question);
    EAnswer AnswerReplacement(const CMessage& question);
};
