#pragma once

#include "WBResponderChain.h"

#include <functional>

class WBUndoStack;

// The main menu's window and editing items for whatever has the keyboard focus: Close and
// Minimize act on the active window; Undo and Redo on the focused text field, else on the
// store's undo manager; Cut, Copy, Paste, Delete and Select All on the focused text field.
// Each is disabled while there is nothing for it to act on.
namespace WBStandardResponder {
// The responder, falling back on the undo manager the function gives (none: Undo and Redo
// act only on text fields). Added before the windows' own, so theirs are asked first.
WBResponderChain::Responder make(std::function<WBUndoStack*()> undoManager);
} // namespace WBStandardResponder
