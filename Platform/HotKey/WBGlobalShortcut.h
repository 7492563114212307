#pragma once

#include "WBShortcutKey.h"

#include <QObject>

// What grabbing a shortcut gave.
enum class WBShortcutResult
{
    Grabbed,
    HeldElsewhere, // another program holds the combination
    Refused,       // no modifier, or no key of the keyboard makes the key symbol
    Unavailable,   // no way to grab keys on this desktop
};

// One system-wide keyboard shortcut: activated() on each press, whichever program is in
// front. Main thread only; presses are delivered through the main event loop.
class WBGlobalShortcut : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether keys can be grabbed on this desktop at all.
    virtual bool isAvailable() const = 0;
    // Releases the shortcut held, then grabs the key. Anything but Grabbed leaves none held.
    virtual WBShortcutResult grab(const WBShortcutKey& key) = 0;
    // Releases the shortcut held, if any.
    virtual void ungrab() = 0;
    // Whether a shortcut is held now.
    virtual bool isGrabbed() const = 0;

signals:
    // Once per press; a key held down and repeating counts as one press.
    void activated();
};
