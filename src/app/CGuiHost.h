#pragma once

#include "document/CComparisonObserver.h"
#include "document/CHost.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>

class CMainFrame;
class QMessageBox;

// The host seam on the desktop: message boxes as QMessageBox in plain text, the progress bar and the
// panes of the main window's status bar, the lamp, the event drain with its Esc key, the wait cursor;
// and, as the comparison's observer, the file views' paths and tips and the lists' modes (the lists and the
// difference map follow the store themselves). The drain handles events at most every
// 10 ms: an operation that asks for it after every unit of work stays fast, and Esc is still answered at
// once. The first drain of each operation, and the one after an Esc was posted, always handle the events.
class CGuiHost : public QObject, public CHost, public CComparisonObserver
{
    Q_OBJECT

public:
    explicit CGuiHost(CMainFrame& frame);
    ~CGuiHost() override;

    // The observer sees every message box, with the message it shows, just before it runs, e.g. to
    // answer it from a timer (the window's tests and benchmarks do).
    using FMessageBoxObserver = std::function<void(QMessageBox&, EMessage)>;
    void SetMessageBoxObserver(FMessageBoxObserver observer) { m_fnObserver = std::move(observer); }

    EAnswer MessageBox(const CMessage& message) override;
    void ShowProgress() override;
    void SetProgress(int percent) override;
    void HideProgress() override;
    void SetStatusText(int pane, const std::string& text) override;
    void SetLamp(ELamp state) override;
    bool DrainMessages() override;
    void PostEscape() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ClearLists() override;
    void SetRunMode(bool on) override;
    void SetPathText(ESide side, const std::string& path) override;
    void SetPathTip(ESide side, const std::string& description) override;
    void DisablePathTip(ESide side) override;
    void PrepareForMode(ECompareMode eMode, bool bResetCountField) override;
    void ShowRow(std::uint64_t row) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMainFrame& m_frame;
    FMessageBoxObserver m_fnObserver;
    bool m_bDraining = false;
    bool m_bEscapeSeen = false;
    bool m_bEscapePosted = false;
    QElapsedTimer m_lastDrain;
    int m_nWaitCursor = 0;
};
