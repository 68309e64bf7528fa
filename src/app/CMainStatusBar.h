#pragma once

#include <QStatusBar>

class CLamp;
class QLabel;
class QProgressBar;
class QStackedWidget;

// The main window's status bar with three panes: 0 the stretching message pane ("Ready" when idle,
// the prompts of the commands, the status text of a long operation), 1 the 250-pixel summary pane,
// which the progress bar (0 to 100) covers while an operation runs, and 2 the 50-pixel lamp.
class CMainStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit CMainStatusBar(QWidget* parent = nullptr);

    // pane 0 or 1; any other pane is ignored.
    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;

    void ShowProgress();
    void SetProgress(int percent);
    void HideProgress();
    bool IsProgressVisible() const;
    int Progress() const;

    CLamp& Lamp() { return *m_pLamp; }

private:
    void OnMessageChanged(const QString& message);

    QLabel* m_pMessage;
    QStackedWidget* m_pSummaryPane;
    QLabel* m_pSummary;
    QProgressBar* m_pProgress;
    CLamp* m_pLamp;
};
