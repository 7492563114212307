#include "WBHotKeyManager.h"

#include "WBProgrammingError.h"
#include "WBUserDefaults.h"

#include <QVariantMap>

#include <array>
#include <utility>

namespace {

const QString kKeyCode = QStringLiteral("keyCode");
const QString kModifierFlags = QStringLiteral("modifierFlags");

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
    connect(mRegistry.get(), &WBGlobalShortcut::activated, this, &WBHotKeyManager::p_hotKeyFired);
    p_initializeHotKeyEvent();
}

WBHotKeyManager::~WBHotKeyManager()
{
    mRegistry->ungrab();
}

Qt::KeyboardModifiers WBHotKeyManager::modifiersForFlags(quint32 modifierFlags)
{
    Qt::KeyboardModifiers modifiers;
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
    mRegistry->ungrab();
    WBAssert(!mRegistry->isGrabbed(), QStringLiteral("All hot keys should be gone"));
    if (keyCode == -1)
        return WBShortcutResult::Grabbed;
    const Qt::KeyboardModifiers modifiers = modifiersForFlags(modifierFlags);
    if (keyCode < 0 || modifiers == Qt::NoModifier)
        return WBShortcutResult::Refused;
    return mRegistry->grab({quint32(keyCode), modifiers});
}

std::optional<WBShortcutKey> WBHotKeyManager::savedShortcut() const
{
    const QVariantMap saved = mDefaults.objectForKey(kShortcutKey).toMap();
    const qlonglong keyCode = WBUserDefaults::integerReading(saved.value(kKeyCode));
    const Qt::KeyboardModifiers modifiers =
        modifiersForFlags(quint32(WBUserDefaults::integerReading(saved.value(kModifierFlags))));
    if (keyCode <= 0 || keyCode > 0xffffffffLL || modifiers == Qt::NoModifier)
        return std::nullopt;
    return WBShortcutKey{quint32(keyCode), modifiers};
}

WBShortcutResult WBHotKeyManager::changeShortcut(const std::optional<WBShortcutKey>& key)
{
    const WBShortcutResult result =
        key ? setHotKeyWithCodeModifierFlags(qint32(key->keySym), flagsForModifiers(key->modifiers))
            : setHotKeyWithCodeModifierFlags(-1, 0);
    if (result != WBShortcutResult::Grabbed) {
        p_initializeHotKeyEvent();
        return result;
    }
    mDefaults.setObject(
        kShortcutKey,
        QVariantMap{{kKeyCode, key ? qlonglong(key->keySym) : -1LL},
                    {kModifierFlags, key ? qlonglong(flagsForModifiers(key->modifiers)) : 0LL}});
    return result;
}

void WBHotKeyManager::suspend()
{
    setHotKeyWithCodeModifierFlags(-1, 0);
}

void WBHotKeyManager::p_initializeHotKeyEvent()
{
    const QVariantMap saved = mDefaults.objectForKey(kShortcutKey).toMap();
    setHotKeyWithCodeModifierFlags(
        qint32(WBUserDefaults::integerReading(saved.value(kKeyCode))),
        quint32(WBUserDefaults::integerReading(saved.value(kModifierFlags))));
}

void WBHotKeyManager::p_hotKeyFired()
{
    if (mAction)
        mAction();
}
