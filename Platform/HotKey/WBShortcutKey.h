#pragma once

#include <QKeyCombination>
#include <QtGlobal>

#include <optional>

// A key combination for a system-wide shortcut: an X key symbol (the same for every keyboard
// layout that has the key) and the modifiers Shift, Control, Alt and Meta (the Super key).
struct WBShortcutKey
{
    quint32 keySym = 0;
    Qt::KeyboardModifiers modifiers;

    // The key of a Qt combination (QKeySequence's first, a key event's); none for a modifier
    // alone or a key that has no key symbol. The keypad modifier picks the keypad's keys.
    static std::optional<WBShortcutKey> fromQt(QKeyCombination combination);
    // The Qt combination that shows this key, Qt::Key_unknown when Qt has no name for it.
    QKeyCombination toQt() const;

    friend bool operator==(const WBShortcutKey&, const WBShortcutKey&) = default;
};
