#pragma once

class QKeyEvent;

// The standard editing keys (select all, copy, paste, cut, undo, redo): while a text field has the focus
// they act on the field, never as the window's accelerators that share them.
bool IsEditingKey(const QKeyEvent& event);
