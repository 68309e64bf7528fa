#pragma once

#include "compare/CHost.h"

// A host with no window: progress, status panes, the lamp, the wait cursor and the views do not exist,
// so those calls do nothing. What a windowless front end must still decide (messages and questions, the
// drain, posted Esc, the mode's preparation) is left to it.
class CWindowlessHost : public CHost
{
public:
    void ShowProgress() override {}
    void SetProgress(int) override {}
    void HideProgress() override {}
    void SetStatusText(int, const std::string&) override {}
    void SetLamp(int) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void ClearLists() override {}
    void ShowRows(std::uint64_t) override {}
    void SetRunMode(bool) override {}
    void SetPathText(ESide, const std::string&) override {}
    void SetPathTip(ESide, const std::string&) override {}
    void DisablePathTip(ESide) override {}
    void PrepareForMode(int, bool) override {}
};
