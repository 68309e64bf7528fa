#pragma once

#include "document/CHost.h"

// The host of a comparison pass that goes on with a run already shown: everything goes through to the
// person's host (progress, pane 0, Esc and its question, the wait cursor, the failures) except what would
// replace the first run's result there: the summary box of each pass, status pane 1 and the lamp.
class CPassHost : public CHost
{
public:
    explicit CPassHost(CHost& host) : m_host(host) {}

    EAnswer MessageBox(const CMessage& message) override;
    void ShowProgress() override { m_host.ShowProgress(); }
    void SetProgress(int percent) override { m_host.SetProgress(percent); }
    void HideProgress() override { m_host.HideProgress(); }
    void SetProgressBytes(std::uint64_t done, std::uint64_t total) override
    {
        m_host.SetProgressBytes(done, total);
    }
    void SetStatusText(int pane, const std::string& text) override;
    void SetLamp(ELamp) override {}
    bool DrainMessages() override { return m_host.DrainMessages(); }
    void PostEscape() override { m_host.PostEscape(); }
    void BeginWaitCursor() override { m_host.BeginWaitCursor(); }
    void EndWaitCursor() override { m_host.EndWaitCursor(); }

private:
    CHost& m_host;
};
