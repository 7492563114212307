/*
 * Answers each grab at once with Unavailable and keeps no state.
 */
#include "WBNoGlobalShortcut.h"

WBShortcutResult WBNoGlobalShortcut::grab(const WBShortcutKey&)
{
    return WBShortcutResult::Unavailable;
}
