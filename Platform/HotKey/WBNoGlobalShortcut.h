#pragma once

#include "WBGlobalShortcut.h"

// The shortcut of a desktop that gives programs no system-wide shortcut: nothing can be
// grabbed.
class WBNoGlobalShortcut : public WBGlobalShortcut
{
    Q_OBJECT

public:
    using WBGlobalShortcut::WBGlobalShortcut;

    bool isAvailable() const override { return false; }
    WBShortcutResult grab(const WBShortcutKey& key) override;
    void ungrab() override {}
    bool isGrabbed() const override { return false; }
};
