#pragma once

#include "WBGlobalShortcut.h"

#include <QList>

#include <optional>

// A scripted shortcut registry for tests: it records what is grabbed, refuses what the real one
// refuses (a key without a modifier or a key symbol), answers HeldElsewhere for the keys the
// test marked as taken, and presses the held key when the test says so.
class WBFakeGlobalShortcut : public WBGlobalShortcut
{
    Q_OBJECT

public:
    using WBGlobalShortcut::WBGlobalShortcut;

    // Scripting.
    void setAvailable(bool available) { mAvailable = available; }
    void setHeldElsewhere(const QList<WBShortcutKey>& keys) { mHeldElsewhere = keys; }
    // Emits activated() when a key is held; false without one.
    bool press();

    // Every key grabbed so far, in order, and the one held now.
    QList<WBShortcutKey> grabs() const { return mGrabs; }
    std::optional<WBShortcutKey> heldKey() const { return mKey; }

    bool isAvailable() const override { return mAvailable; }
    WBShortcutResult grab(const WBShortcutKey& key) override;
    void ungrab() override { mKey.reset(); }
    bool isGrabbed() const override { return mKey.has_value(); }

private:
    bool mAvailable = true;
    QList<WBShortcutKey> mHeldElsewhere;
    QList<WBShortcutKey> mGrabs;
    std::optional<WBShortcutKey> mKey;
};
