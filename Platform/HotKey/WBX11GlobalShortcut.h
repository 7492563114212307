#pragma once

#include "WBGlobalShortcut.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

#include <xcb/xcb.h>

class QSocketNotifier;
struct _XCBKeySymbols;

// The shortcut as a passive key grab on the X display's root window, through a connection of
// its own. Each key that makes the key symbol is grabbed with every combination of the lock
// modifiers (Caps Lock, Num Lock, Scroll Lock where the keyboard has them), so that a lock
// being on does not hide the shortcut. Unavailable without an X display (Wayland alone).
class WBX11GlobalShortcut : public WBGlobalShortcut
{
    Q_OBJECT

public:
    // The display named, or $DISPLAY when the name is empty.
    explicit WBX11GlobalShortcut(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~WBX11GlobalShortcut() override;

    bool isAvailable() const override { return mConnection != nullptr; }
    WBShortcutResult grab(const WBShortcutKey& key) override;
    void ungrab() override;
    bool isGrabbed() const override { return mKey.has_value(); }

private:
    struct ModifierMasks
    {
        uint16_t alt = XCB_MOD_MASK_1;
        uint16_t super = XCB_MOD_MASK_4;
        uint16_t numLock = 0;
        uint16_t scrollLock = 0;
    };

    void readModifierMasks();
    std::vector<uint16_t> lockCombinations() const;
    void ungrabKeys(const std::vector<xcb_keycode_t>& keycodes, uint16_t mask);
    void readEvents();
    void handle(const xcb_generic_event_t* event);
    void closeConnection();

    xcb_connection_t* mConnection = nullptr;
    _XCBKeySymbols* mSymbols = nullptr;
    xcb_window_t mRoot = 0;
    std::unique_ptr<QSocketNotifier> mNotifier;
    ModifierMasks mMasks;

    std::optional<WBShortcutKey> mKey;
    std::vector<xcb_keycode_t> mKeycodes;
    uint16_t mMask = 0;
    // A release followed by a press of the same key at the same time is the keyboard repeating.
    xcb_keycode_t mReleasedKeycode = 0;
    xcb_timestamp_t mReleaseTime = 0;
};
