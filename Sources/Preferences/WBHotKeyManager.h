#pragma once

#include "WBGlobalShortcut.h"
#include "WBShortcutKey.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class WBUserDefaults;

// The global hot key: keeps the user's shortcut (the "recordShortcut" setting) registered as
// the one system-wide shortcut of the application and calls its target at each press.
// Main thread only.
class WBHotKeyManager : public QObject
{
    Q_OBJECT

public:
    // The setting of the saved shortcut: a dictionary of "keyCode" (an X key symbol, -1 for
    // none) and "modifierFlags" (the event modifier flags below).
    static const QString kShortcutKey;
    static constexpr quint32 kShiftKeyMask = 1u << 17;
    static constexpr quint32 kControlKeyMask = 1u << 18;
    static constexpr quint32 kAlternateKeyMask = 1u << 19;
    static constexpr quint32 kCommandKeyMask = 1u << 20; // the Super key
    static constexpr quint32 kFunctionKeyMask = 1u << 23;

    // Registers through the shortcut registry; the saved shortcut is registered at once.
    WBHotKeyManager(std::unique_ptr<WBGlobalShortcut> registry, WBUserDefaults& defaults,
                    QObject* parent = nullptr);
    ~WBHotKeyManager() override;

    // The action of each press.
    void setTargetWithAction(std::function<void()> action) { mAction = std::move(action); }

    // Whether this desktop lets a program have a system-wide shortcut at all.
    bool isAvailable() const { return mRegistry->isAvailable(); }

    // Replaces the registered hot key: the old one goes, then the key code (an X key symbol)
    // with the modifiers is registered unless the code is -1. Grabbed when the hot key is as
    // asked (also for -1); a combination without modifiers or with a negative code is refused.
    WBShortcutResult setHotKeyWithCodeModifierFlags(qint32 keyCode, quint32 modifierFlags);

    // The saved shortcut; none when cleared or never set.
    std::optional<WBShortcutKey> savedShortcut() const;
    // Registers the new shortcut and saves it; when it cannot be registered, the saved one is
    // registered again and stays saved. None clears the shortcut.
    WBShortcutResult changeShortcut(const std::optional<WBShortcutKey>& key);
    // Lets the hot key go while the user types a new one, and takes the saved one back.
    void suspend();
    void resume() { p_initializeHotKeyEvent(); }

    // The registry's modifiers of event modifier flags (the function-key flag has none on X11)
    // and the flags of modifiers.
    static Qt::KeyboardModifiers modifiersForFlags(quint32 modifierFlags);
    static quint32 flagsForModifiers(Qt::KeyboardModifiers modifiers);

private:
    void p_initializeHotKeyEvent();
    void p_hotKeyFired();

    std::unique_ptr<WBGlobalShortcut> mRegistry;
    WBUserDefaults& mDefaults;
    std::function<void()> mAction;
};
