#pragma once

#include "document/CHost.h"

// A host with no window: progress, status panes, the lamp and the wait cursor do not exist, so those
// calls do nothing. What a windowless front end must still decide (messages and questions, the drain,
// posted Esc) is left to it.
class CWindowlessHost : public CHost
{
public:
    void ShowProgress() override {}
    void SetProgress(int) override {}
    void HideProgress() override {}
    void SetStatusText(int, const std::string&) override {}
    void SetLamp(ELamp) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};
