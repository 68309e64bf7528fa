#pragma once

#include "compare/CRowRanges.h"
#include "document/CComparisonObserver.h"
#include "document/CHost.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A host for tests, and an observer of the views: answers every question from a script, presses Esc at
// a chosen drain, and records what the core showed.
class CScriptedHost : public CHost, public CComparisonObserver
{
public:
    struct CShown : CMessage
    {
        ELamp nLampWhileShown;
        bool bProgressWhileShown;
    };

    // Answers to Yes/No questions, taken in order; an unscripted question is answered No.
    std::deque<EAnswer> answers;
    // Drains (counted from 1) at which an Esc key press is found; Esc posted by PostEscape is found at the
    // next drain.
    std::vector<int> escapeAtDrain;

    std::vector<CShown> messages;
    std::vector<int> progress; // every value set, in order
    bool bProgressVisible = false;
    std::string strPane0, strPane1;
    ELamp nLamp = ELamp::Idle;
    int nDrains = 0;
    int nEscapesPosted = 0;
    int nWaitCursor = 0;
    bool bRunMode = false;
    int nClearLists = 0;
    std::uint64_t nRows = 0;
    int nHistogramShown = 0;
    std::string strPath[3], strTip[3];
    bool bTipActive[3] = {false, false, false};
    std::optional<ECompareMode> preparedMode;
    int nCountFieldResets = 0;
    // The rows whose check marks the store announced as changed, in order.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> unticked;
    std::uint64_t nRowShown = 0; // the row last brought into view
    // Called at every drain with its number, before Esc is looked at; lets a test act during a run.
    void (*onDrain)(int drain, void* context) = nullptr;
    void* onDrainContext = nullptr;
    // Called with every message before it is answered; lets a test act while a question waits.
    std::function<void(const CMessage&)> onMessage;

    EAnswer MessageBox(const CMessage& message) override
    {
        messages.push_back({message, nLamp, bProgressVisible});
        if (onMessage)
            onMessage(message);
        if (message.buttons == EButtons::Ok)
            return EAnswer::Ok;
        if (answers.empty())
            return EAnswer::No;
        EAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowProgress() override
    {
        bProgressVisible = true;
        progress.push_back(0);
    }
    void SetProgress(int percent) override { progress.push_back(percent); }
    void HideProgress() override { bProgressVisible = false; }
    void SetStatusText(int pane, const std::string& text) override
    {
        (pane == 0 ? strPane0 : strPane1) = text;
    }
    void SetLamp(ELamp state) override { nLamp = state; }
    bool DrainMessages() override
    {
        ++nDrains;
        if (onDrain)
            onDrain(nDrains, onDrainContext);
        bool escape = nPendingEscapes > 0;
        if (escape)
            --nPendingEscapes;
        for (int at : escapeAtDrain)
            escape = escape || at == nDrains;
        return escape;
    }
    void PostEscape() override
    {
        ++nEscapesPosted;
        ++nPendingEscapes;
    }
    void BeginWaitCursor() override { ++nWaitCursor; }
    void EndWaitCursor() override { --nWaitCursor; }
    void ClearLists() override
    {
        ++nClearLists;
        nRows = 0;
    }
    void OnRowsAppended(std::uint64_t count) override { nRows = count; }
    void OnRowsRemoving(const CRowRanges& rows) override { nRows -= rows.RowCount(); }
    void OnStoreReset() override
    {
        nRows = 0;
        ++nHistogramShown;
    }
    void OnHistogramChanged() override { ++nHistogramShown; }
    void OnChecksChanged(std::uint64_t first, std::uint64_t last) override
    {
        unticked.emplace_back(first, last);
    }
    void SetRunMode(bool on) override { bRunMode = on; }
    void SetPathText(ESide side, const std::string& path) override { strPath[side] = path; }
    void SetPathTip(ESide side, const std::string& description) override
    {
        strTip[side] = description;
        bTipActive[side] = true;
    }
    void DisablePathTip(ESide side) override { bTipActive[side] = false; }
    void ShowRow(std::uint64_t row) override { nRowShown = row; }
    void PrepareForMode(ECompareMode eMode, bool bResetCountField) override
    {
        preparedMode = eMode;
        nCountFieldResets += bResetCountField ? 1 : 0;
    }

    // The texts of all messages shown so far.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const CShown& m : messages)
            texts.push_back(m.strText);
        return texts;
    }

private:
    int nPendingEscapes = 0;
};
