/*
 * Carries an update handler's answers over to the command's QAction.
 */
#include "app/CCmdUI.h"

#include <QAction>

void CCmdUI::Enable(bool bOn)
{
    if (m_action.isEnabled() != bOn)
        m_action.setEnabled(bOn);
}

void CCmdUI::SetCheck(bool bOn)
{
    // The first call makes the action checkable, even when bOn is false.
    if (!m_action.isCheckable())
        m_action.setCheckable(true);
    if (m_action.isChecked() != bOn)
        m_action.setChecked(bOn);
}

void CCmdUI::SetText(const QString& text)
{
    if (m_action.text() != text)
        m_action.setText(text);
}
