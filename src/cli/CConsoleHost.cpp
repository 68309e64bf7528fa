#include "cli/CConsoleHost.h"

#include <csignal>
#include <string>

namespace
{
volatile std::sig_atomic_t g_nInterrupts = 0;

void OnInterrupt(int)
{
    g_nInterrupts = g_nInterrupts + 1;
    // The second press ends the program as if it had never been caught.
    if (g_nInterrupts >= 2)
    {
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
    }
}

void PrintLine(std::FILE* stream, const std::string& text)
{
    std::fputs(text.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
} // namespace

void CConsoleHost::CatchInterrupts()
{
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

void CConsoleHost::ShowError(const std::string& text)
{
    m_bTrouble = true;
    PrintLine(stderr, "kiv-cli: " + text);
}

EAnswer CConsoleHost::MessageBox(const std::string& text, const std::string&, EButtons buttons, EIcon icon)
{
    if (buttons == EButtons::YesNo)
    {
        if (text.rfind("Files of various sizes!", 0) == 0)
            PrintLine(stderr, "kiv-cli: Files of various sizes!");
        return EAnswer::Yes;
    }
    if (icon == EIcon::Information)
        PrintLine(m_pSummary, text);
    else
        ShowError(text);
    return EAnswer::Ok;
}

bool CConsoleHost::DrainMessages()
{
    if (m_bEscapePosted)
    {
        m_bEscapePosted = false;
        return true;
    }
    const int interrupts = g_nInterrupts;
    if (interrupts == m_nInterruptsSeen)
        return false;
    m_nInterruptsSeen = interrupts;
    return true;
}

void CConsoleHost::PostEscape()
{
    m_bEscapePosted = true;
}

void CConsoleHost::PrepareForMode(int, bool bResetCountField)
{
    if (bResetCountField)
        PrintLine(stderr, "kiv-cli: --stop takes 1 to 1000000; stopping after 1 000 000 discrepancies");
}
