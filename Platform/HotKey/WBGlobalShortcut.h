#pragma once

#include "WBShortcutKey.h"

#include <QObject>
#include <QString>

// What grabbing a shortcut gave.
enum class WBShortcutResult
{
    Grabbed,
    Pending,       // the desktop answers later, through grabFinished()
    HeldElsewhere, // another program holds the combination
    Refused,       // no modifier, no key of the keyboard makes the key symbol, or the desktop
                   // refused the shortcut
    Cancelled,     // the user cancelled the desktop's question
    Unavailable,   // no way to grab keys on this desktop
};

// One system-wide keyboard shortcut: activated() on each press, whichever program is in
// front. Main thread only: every method answers on the calling thread, and signals come from
// the main event loop.
class WBGlobalShortcut : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether keys can be grabbed on this desktop at all. Answers at once.
    virtual bool isAvailable() const = 0;
    // Whether the desktop decides the trigger and may ask the user first: grab() then answers
    // Pending, and the desktop names the trigger (triggerDescription()). Answers at once.
    virtual bool isDecidedByDesktop() const { return false; }
    // Grabs the key in place of the shortcut held, answering at once or, where the desktop
    // decides, Pending: grabFinished() then brings the answer later, once, and a new grab
    // drops the one still pending, whose answer never comes. Where the desktop decides, the
    // shortcut held before stays in force unless the answer is Grabbed; elsewhere an answer
    // other than Grabbed leaves none held.
    virtual WBShortcutResult grab(const WBShortcutKey& key) = 0;
    // Releases the shortcut held, if any, and drops a grab still pending. At once.
    virtual void ungrab() = 0;
    // Whether a shortcut is held now. Answers at once.
    virtual bool isGrabbed() const = 0;
    // How the desktop says the held shortcut is triggered; empty while none is held and where
    // the desktop says nothing (the key then names itself). Answers at once.
    virtual QString triggerDescription() const { return {}; }

signals:
    // Once per press; a key held down and repeating counts as one press.
    void activated();
    // The answer to a Pending grab: Grabbed, Refused or Cancelled.
    void grabFinished(WBShortcutResult result);
};
