/*
 * Passes messages and status text on to another host, but answers the messages of a comparison's
 * end with Ok and drops text for panes other than 0.
 */
#include "patch/CPassHost.h"

EAnswer CPassHost::MessageBox(const CMessage& message)
{
    switch (message.eId)
    {
    case EMessage::ComparisonCompleted:
    case EMessage::ComparisonStopped:
    case EMessage::ComparisonInterrupted:
        return EAnswer::Ok;
    default:
        return m_host.MessageBox(message);
    }
}

void CPassHost::SetStatusText(int pane, const std::string& text)
{
    if (pane == 0)
        m_host.SetStatusText(pane, text);
}
