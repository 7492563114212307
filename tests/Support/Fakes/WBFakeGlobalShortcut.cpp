/*
 * Answers grab() from what the test has scripted and holds at most one key; a new grab, even one
 * that is then refused, first lets go of the key held before.
 */
#include "WBFakeGlobalShortcut.h"

bool WBFakeGlobalShortcut::press()
{
    if (!mKey)
        return false;
    emit activated();
    return true;
}

WBShortcutResult WBFakeGlobalShortcut::grab(const WBShortcutKey& key)
{
    ungrab();
    if (!mAvailable)
        return WBShortcutResult::Unavailable;
    const Qt::KeyboardModifiers shortcutModifiers =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!key.keySym || !(key.modifiers & shortcutModifiers))
        return WBShortcutResult::Refused;
    if (mHeldElsewhere.contains(key))
        return WBShortcutResult::HeldElsewhere;
    mKey = key;
    mGrabs << key;
    return WBShortcutResult::Grabbed;
}
