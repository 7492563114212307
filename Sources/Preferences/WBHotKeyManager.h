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
// Main thread only; every method answers at once, the desktop's later answers come as a signal
// from the event loop.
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
    // Whether the desktop decides the trigger and may ask the user: registrations then answer
    // Pending and end with hotKeyRegistrationFinished().
    bool isDecidedByDesktop() const { return mRegistry->isDecidedByDesktop(); }
    // Whether a registration waits for the desktop's answer.
    bool isPending() const { return mPending; }
    // Whether the hot key is registered now.
    bool isRegistered() const { return mRegistry->isGrabbed(); }
    // How the desktop says the registered hot key is triggered; empty where it says nothing.
    QString triggerDescription() const { return mRegistry->triggerDescription(); }
    // How registering the saved shortcut went the last time it was registered (at launch,
    // after a change, when the user has stopped typing a new one): HeldElsewhere or Refused
    // when it is not in force; Grabbed when it is, and when none is saved. Where the desktop
    // decides, the desktop's answers come through hotKeyRegistrationFinished() instead.
    WBShortcutResult savedShortcutResult() const { return mSavedShortcutResult; }

    // Replaces the registered hot key: the old one goes, then the key code (an X key symbol)
    // with the modifiers is registered unless the code is -1. Grabbed when the hot key is as
    // asked (also for -1); a combination without modifiers or with a negative code is refused;
    // Pending while the desktop decides.
    WBShortcutResult setHotKeyWithCodeModifierFlags(qint32 keyCode, quint32 modifierFlags);

    // The saved shortcut; none when cleared or never set.
    std::optional<WBShortcutKey> savedShortcut() const;
    // Registers the new shortcut and saves it once registered; when it cannot be registered,
    // the saved one stays registered and saved. None clears the shortcut. Where the desktop
    // decides, the answer is Pending and hotKeyRegistrationFinished() follows; the old
    // shortcut is in force until then.
    WBShortcutResult changeShortcut(const std::optional<WBShortcutKey>& key);
    // Lets the hot key go while the user types a new one, and takes the saved one back. A
    // binding the desktop decides is kept (asking again may ask the user again); its presses
    // are dropped meanwhile.
    void suspend();
    void resume();

    // The registry's modifiers of event modifier flags (the function-key flag has none on X11)
    // and the flags of modifiers.
    static Qt::KeyboardModifiers modifiersForFlags(quint32 modifierFlags);
    static quint32 flagsForModifiers(Qt::KeyboardModifiers modifiers);

signals:
    // The desktop answered a registration that was Pending (at launch or after a change):
    // Grabbed, Refused or Cancelled.
    void hotKeyRegistrationFinished(WBShortcutResult result);
    // savedShortcutResult() changed.
    void savedShortcutResultChanged(WBShortcutResult result);

private:
    void p_initializeHotKeyEvent();
    void p_hotKeyFired();
    void p_registrationFinished(WBShortcutResult result);
    void p_save(const std::optional<WBShortcutKey>& key);
    // Keeps how registering the saved shortcut went, and logs a shortcut not in force.
    void p_setSavedShortcutResult(WBShortcutResult result);
    static QString p_keyText(const std::optional<WBShortcutKey>& key);

    std::unique_ptr<WBGlobalShortcut> mRegistry;
    WBUserDefaults& mDefaults;
    std::function<void()> mAction;
    bool mPending = false;
    bool mSuspended = false;
    // The shortcut the user chose, saved once the desktop binds it.
    std::optional<WBShortcutKey> mChosenKey;
    WBShortcutResult mSavedShortcutResult = WBShortcutResult::Grabbed;
};
