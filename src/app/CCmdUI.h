#pragma once

class QAction;
class QString;

// What an update handler may change about its command: enabled, check mark, menu text. Each call
// changes the action only when the value differs, so a pass that changes nothing emits nothing.
class CCmdUI
{
public:
    explicit CCmdUI(QAction& action) : m_action(action) {}

    void Enable(bool bOn);
    void SetCheck(bool bOn);
    void SetText(const QString& text);

private:
    QAction& m_action;
};
