/*
 * Lets Qt match each command, so the platform's own key bindings count and not a fixed list.
 */
#include "widgets/EditingKeys.h"

#include <QKeyEvent>

bool IsEditingKey(const QKeyEvent& event)
{
    for (const QKeySequence::StandardKey key :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut,
          QKeySequence::Undo, QKeySequence::Redo})
        if (event.matches(key))
            return true;
    return false;
}
