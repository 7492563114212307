/*
 * Keeps one system-wide hot key in step with the saved setting. Construction registers what is
 * saved. A later change takes one of two paths: where the desktop decides, the new key is
 * requested over the old binding and saved once the answer is Grabbed; elsewhere the old key is
 * released first, and a failure registers the saved one again. The setting is written after a
 * success, so it can serve as the way back. Presses pass through p_hotKeyFired(), which drops them
 * while suspended.
 */
#include "WBHotKeyManager.h"

#include "WBLogging.h"
#include "WBProgrammingError.h"
#include "WBUserDefaults.h"

#include <QKeySequence>
#include <QVariantMap>

#include <array>
#include <utility>

namespace {

const QString kKeyCode = QStringLiteral("keyCode");
const QString kModifierFlags = QStringLiteral("modifierFlags");

// Read in both directions by the two conversions below. A flag without a row here is dropped, so a
// shortcut whose sole flag is kFunctionKeyMask counts as having no modifier and is refused.
constexpr std::array<std::pair<quint32, Qt::KeyboardModifier>, 4> kModifiers = {{
    {WBHotKeyManager::kCommandKeyMask, Qt::MetaModifier},
    {WBHotKeyManager::kAlternateKeyMask, Qt::AltModifier},
    {WBHotKeyManager::kControlKeyMask, Qt::ControlModifier},
    {WBHotKeyManager::kShiftKeyMask, Qt::ShiftModifier},
}};

} // namespace

const QString WBHotKeyManager::kShortcutKey = QStringLiteral("recordShortcut");

WBHotKeyManager::WBHotKeyManager(std::unique_ptr<WBGlobalShortcut> registry,
                                 WBUserDefaults& defaults, QObject* parent)
    : QObject(parent), mRegistry(std::move(registry)), mDefaults(defaults)
{
    // Both signals are connected before the saved shortcut is registered, so an answer to that
    // first registration finds its slot.
    connect(mRegistry.get(), &WBGlobalShortcut::activated, this, &WBHotKeyManager::p_hotKeyFired);
    connect(mRegistry.get(), &WBGlobalShortcut::grabFinished, this,
            &WBHotKeyManager::p_registrationFinished);
    p_initializeHotKeyEvent();
}

WBHotKeyManager::~WBHotKeyManager()
{
    mRegistry->ungrab();
}

Qt::KeyboardModifiers WBHotKeyManager::modifiersForFlags(quint32 modifierFlags)
{
    Qt::KeyboardModifiers modifiers;
    // For example, 0x120000 holds bits 20 and 17 and becomes MetaModifier with ShiftModifier.
    for (const auto& [flag, modifier] : kModifiers)
        if (modifierFlags & flag)
            modifiers |= modifier;
    return modifiers;
}

quint32 WBHotKeyManager::flagsForModifiers(Qt::KeyboardModifiers modifiers)
{
    quint32 flags = 0;
    for (const auto& [flag, modifier] : kModifiers)
        if (modifiers.testFlag(modifier))
            flags |= flag;
    return flags;
}

WBShortcutResult WBHotKeyManager::setHotKeyWithCodeModifierFlags(qint32 keyCode,
                                                                 quint32 modifierFlags)
{
    // The old key goes before the new one is checked, so a refusal leaves no hot key at all;
    // callers that want the saved one back must register it again.
    mRegistry->ungrab();
    mPending = false;
    WBAssert(!mRegistry->isGrabbed(), QStringLiteral("All hot keys should be gone"));
    // Tested ahead of the negative check below, which would otherwise report clearing as Refused.
    if (keyCode == -1)
        return WBShortcutResult::Grabbed;
    const Qt::KeyboardModifiers modifiers = modifiersForFlags(modifierFlags);
    if (keyCode < 0 || modifiers == Qt::NoModifier)
        return WBShortcutResult::Refused;
    const WBShortcutResult result = mRegistry->grab({quint32(keyCode), modifiers});
    mPending = result == WBShortcutResult::Pending;
    return result;
}

std::optional<WBShortcutKey> WBHotKeyManager::savedShortcut() const
{
    const QVariantMap saved = mDefaults.objectForKey(kShortcutKey).toMap();
    // Read at 64 bits so that the range check sees a code too large for an X key symbol before the
    // cast cuts it. The cleared entry, -1 with flags 0, fails the check and reads as none.
    const qlonglong keyCode = WBUserDefaults::integerReading(saved.value(kKeyCode));
    const Qt::KeyboardModifiers modifiers =
        modifiersForFlags(quint32(WBUserDefaults::integerReading(saved.value(kModifierFlags))));
    if (keyCode <= 0 || keyCode > 0xffffffffLL || modifiers == Qt::NoModifier)
        return std::nullopt;
    return WBShortcutKey{quint32(keyCode), modifiers};
}

WBShortcutResult WBHotKeyManager::changeShortcut(const std::optional<WBShortcutKey>& key)
{
    // Forgets the key of an earlier request, so that a late answer cannot save it.
    mChosenKey.reset();
    // Clearing takes the lower path on every desktop, as it needs no answer.
    if (key && mRegistry->isDecidedByDesktop()) {
        // The binding in force stays until the desktop has bound the new one.
        if (key->modifiers == Qt::NoModifier)
            return WBShortcutResult::Refused;
        // Goes to the registry directly, because setHotKeyWithCodeModifierFlags() would release
        // the binding in force first. That is also why the modifier check is repeated above.
        const WBShortcutResult result = mRegistry->grab(*key);
        mPending = result == WBShortcutResult::Pending;
        // A pending key waits in mChosenKey for p_registrationFinished(); a key bound at once is
        // saved here. After any other result the setting stays as it was.
        if (mPending)
            mChosenKey = key;
        else if (result == WBShortcutResult::Grabbed)
            p_save(key);
        return result;
    }
    const WBShortcutResult result =
        key ? setHotKeyWithCodeModifierFlags(qint32(key->keySym), flagsForModifiers(key->modifiers))
            : setHotKeyWithCodeModifierFlags(-1, 0);
    if (result != WBShortcutResult::Grabbed) {
        if (key && result == WBShortcutResult::HeldElsewhere)
            WBLog(QStringLiteral("The hot key %1 is not set: another program holds it")
                      .arg(p_keyText(key)));
        // The old key was released by the attempt. The setting still holds it, so this registers
        // it again.
        p_initializeHotKeyEvent();
        return result;
    }
    // Saved before the result is published, so that a slot calling savedShortcut() reads the new
    // key.
    p_save(key);
    p_setSavedShortcutResult(result);
    return result;
}

void WBHotKeyManager::p_save(const std::optional<WBShortcutKey>& key)
{
    // None is written as -1 and 0 instead of removing the entry. Key symbol 97 with the Super key
    // is written as 97 and 1048576 (1 << 20).
    mDefaults.setObject(
        kShortcutKey,
        QVariantMap{{kKeyCode, key ? qlonglong(key->keySym) : -1LL},
                    {kModifierFlags, key ? qlonglong(flagsForModifiers(key->modifiers)) : 0LL}});
}

void WBHotKeyManager::suspend()
{
    // The flag silences a binding that the desktop keeps; elsewhere the key itself is released.
    // The setting is not touched, so resume() can register from it.
    mSuspended = true;
    if (!mRegistry->isDecidedByDesktop())
        setHotKeyWithCodeModifierFlags(-1, 0);
}

void WBHotKeyManager::resume()
{
    mSuspended = false;
    if (!mRegistry->isDecidedByDesktop())
        p_initializeHotKeyEvent();
}

void WBHotKeyManager::p_registrationFinished(WBShortcutResult result)
{
    mPending = false;
    // mChosenKey is empty when the answer belongs to the registration at launch, whose shortcut is
    // saved already.
    if (mChosenKey && result == WBShortcutResult::Grabbed)
        p_save(mChosenKey);
    mChosenKey.reset();
    if (result != WBShortcutResult::Grabbed)
        WBLog(result == WBShortcutResult::Cancelled
                  ? QStringLiteral("The hot key was not bound: the user cancelled the desktop's "
                                   "question")
                  : QStringLiteral("The hot key was not bound: the desktop refused it"));
    emit hotKeyRegistrationFinished(result);
}

void WBHotKeyManager::p_initializeHotKeyEvent()
{
    // Passes the raw numbers on instead of savedShortcut(), so that a stored -1 arrives as the
    // request to clear.
    const QVariantMap saved = mDefaults.objectForKey(kShortcutKey).toMap();
    const WBShortcutResult result = setHotKeyWithCodeModifierFlags(
        qint32(WBUserDefaults::integerReading(saved.value(kKeyCode))),
        quint32(WBUserDefaults::integerReading(saved.value(kModifierFlags))));
    // No shortcut saved (none yet, or one without a modifier) leaves nothing to register.
    if (!mRegistry->isDecidedByDesktop())
        p_setSavedShortcutResult(savedShortcut() ? result : WBShortcutResult::Grabbed);
}

void WBHotKeyManager::p_setSavedShortcutResult(WBShortcutResult result)
{
    // The same failure at each resume() is logged and signalled once. The field starts as Grabbed,
    // so a successful launch is silent too.
    if (result == mSavedShortcutResult)
        return;
    mSavedShortcutResult = result;
    if (result == WBShortcutResult::HeldElsewhere)
        WBLog(QStringLiteral("The hot key %1 does not work: another program holds it")
                  .arg(p_keyText(savedShortcut())));
    else if (result == WBShortcutResult::Refused)
        WBLog(QStringLiteral("The hot key %1 does not work: no key of this keyboard makes it")
                  .arg(p_keyText(savedShortcut())));
    emit savedShortcutResultChanged(result);
}

QString WBHotKeyManager::p_keyText(const std::optional<WBShortcutKey>& key)
{
    return key ? QKeySequence(key->toQt()).toString(QKeySequence::PortableText) : QString();
}

void WBHotKeyManager::p_hotKeyFired()
{
    // The action may not be set yet.
    if (mAction && !mSuspended)
        mAction();
}
