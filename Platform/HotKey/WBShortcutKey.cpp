/*
 * Translates between Qt's key codes and X key symbols in both directions. Both ways try the two
 * tables first, then the run of function keys, then the characters, and the first match wins. The
 * tables are shared, so a row added to one serves fromQt and toQt alike. Some keys do not come
 * back unchanged: Qt::Key_Enter without the keypad modifier returns with it, because both tables
 * give it the same symbol and toQt asks the keypad first.
 */
#include "WBShortcutKey.h"

#include <QChar>

#include <array>

namespace {

// One row of a table, read from key to symbol by keySymIn and from symbol to key by keyIn.
struct KeyName
{
    Qt::Key key;
    quint32 keySym;
};

// Keys with a name of their own (X11's keysymdef.h and XF86keysym.h values).
constexpr std::array kNamedKeys = {
    KeyName{Qt::Key_Escape, 0xff1b},
    KeyName{Qt::Key_Tab, 0xff09},
    KeyName{Qt::Key_Backtab, 0xfe20},
    KeyName{Qt::Key_Backspace, 0xff08},
    KeyName{Qt::Key_Return, 0xff0d},
    KeyName{Qt::Key_Enter, 0xff8d},
    KeyName{Qt::Key_Insert, 0xff63},
    KeyName{Qt::Key_Delete, 0xffff},
    KeyName{Qt::Key_Pause, 0xff13},
    KeyName{Qt::Key_Print, 0xff61},
    KeyName{Qt::Key_SysReq, 0xff15},
    KeyName{Qt::Key_Home, 0xff50},
    KeyName{Qt::Key_End, 0xff57},
    KeyName{Qt::Key_Left, 0xff51},
    KeyName{Qt::Key_Up, 0xff52},
    KeyName{Qt::Key_Right, 0xff53},
    KeyName{Qt::Key_Down, 0xff54},
    KeyName{Qt::Key_PageUp, 0xff55},
    KeyName{Qt::Key_PageDown, 0xff56},
    KeyName{Qt::Key_Menu, 0xff67},
    KeyName{Qt::Key_Help, 0xff6a},
    KeyName{Qt::Key_VolumeDown, 0x1008ff11},
    KeyName{Qt::Key_VolumeMute, 0x1008ff12},
    KeyName{Qt::Key_VolumeUp, 0x1008ff13},
    KeyName{Qt::Key_MediaPlay, 0x1008ff14},
    KeyName{Qt::Key_MediaStop, 0x1008ff15},
    KeyName{Qt::Key_MediaPrevious, 0x1008ff16},
    KeyName{Qt::Key_MediaNext, 0x1008ff17},
    KeyName{Qt::Key_MediaRecord, 0x1008ff1c},
};

// Keys of the keypad, which Qt names by their character and the keypad modifier.
constexpr std::array kKeypadKeys = {
    KeyName{Qt::Key_0, 0xffb0},        KeyName{Qt::Key_1, 0xffb1},
    KeyName{Qt::Key_2, 0xffb2},        KeyName{Qt::Key_3, 0xffb3},
    KeyName{Qt::Key_4, 0xffb4},        KeyName{Qt::Key_5, 0xffb5},
    KeyName{Qt::Key_6, 0xffb6},        KeyName{Qt::Key_7, 0xffb7},
    KeyName{Qt::Key_8, 0xffb8},        KeyName{Qt::Key_9, 0xffb9},
    KeyName{Qt::Key_Asterisk, 0xffaa}, KeyName{Qt::Key_Plus, 0xffab},
    KeyName{Qt::Key_Comma, 0xffac},    KeyName{Qt::Key_Minus, 0xffad},
    KeyName{Qt::Key_Period, 0xffae},   KeyName{Qt::Key_Slash, 0xffaf},
    KeyName{Qt::Key_Equal, 0xffbd},    KeyName{Qt::Key_Enter, 0xff8d},
};

// The symbols of F1 to F35 follow one another, as Qt's codes do, so an offset is enough: F5 is
// 0xffbe + 4 = 0xffc2 and F35 is 0xffe0.
constexpr quint32 kF1 = 0xffbe;
constexpr int kFunctionKeys = 35;
constexpr quint32 kUnicodeKeySyms = 0x01000000; // key symbols that stand for a code point
constexpr Qt::KeyboardModifiers kShortcutModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// 0 means not found, so no row may have 0 as its symbol or key.
template <std::size_t N> quint32 keySymIn(const std::array<KeyName, N>& names, int key)
{
    for (const KeyName& name : names)
        if (name.key == key)
            return name.keySym;
    return 0;
}

template <std::size_t N> int keyIn(const std::array<KeyName, N>& names, quint32 keySym)
{
    for (const KeyName& name : names)
        if (name.keySym == keySym)
            return name.key;
    return 0;
}

} // namespace

// The keypad modifier makes Qt::Key_5 0xffb5 instead of 0x35. A key missing from the keypad table,
// such as Home, falls through to its ordinary symbol. Modifier keys alone lie above 0x10ffff in
// Qt's numbering and match no step, so they give nullopt.
std::optional<WBShortcutKey> WBShortcutKey::fromQt(QKeyCombination combination)
{
    const int key = combination.key();
    const bool keypad = combination.keyboardModifiers().testFlag(Qt::KeypadModifier);
    quint32 keySym = keypad ? keySymIn(kKeypadKeys, key) : 0;
    if (!keySym)
        keySym = keySymIn(kNamedKeys, key);
    // From here on each step runs just when the earlier ones left keySym at 0.
    if (!keySym && key >= Qt::Key_F1 && key < Qt::Key_F1 + kFunctionKeys)
        keySym = kF1 + quint32(key - Qt::Key_F1);
    // Qt names a character key by its upper-case code point, X by its lower-case one; Latin-1
    // characters are their own key symbols, the others have one of their own range.
    if (!keySym && key >= 0x20 && key <= 0xff)
        keySym = QChar::toLower(char32_t(key));
    else if (!keySym && key > 0xff && key <= 0x10ffff)
        keySym = kUnicodeKeySyms | QChar::toLower(char32_t(key));
    if (!keySym)
        return std::nullopt;
    // The keypad modifier is dropped, as the symbol already carries that choice; two keys then
    // compare equal by symbol and the four shortcut modifiers.
    return WBShortcutKey{keySym, combination.keyboardModifiers() & kShortcutModifiers};
}

QKeyCombination WBShortcutKey::toQt() const
{
    const auto withModifiers = [this](int key, Qt::KeyboardModifiers extra = {}) {
        return QKeyCombination(modifiers | extra, Qt::Key(key));
    };
    // Puts the keypad modifier back, without which the key would read as the one in the main
    // block.
    if (const int key = keyIn(kKeypadKeys, keySym))
        return withModifiers(key, Qt::KeypadModifier);
    if (const int key = keyIn(kNamedKeys, keySym))
        return withModifiers(key);
    if (keySym >= kF1 && keySym < kF1 + kFunctionKeys)
        return withModifiers(Qt::Key_F1 + int(keySym - kF1));
    // Stays 0 for a symbol outside both character ranges, which then yields Qt::Key_unknown. For
    // 0x01000436 the low 24 bits give 0x0436, and its capital 0x0416 is the Qt key.
    char32_t character = 0;
    if (keySym >= 0x20 && keySym <= 0xff)
        character = keySym;
    else if (keySym > kUnicodeKeySyms && keySym <= (kUnicodeKeySyms | 0x10ffff))
        character = keySym & 0xffffff;
    if (!character)
        return withModifiers(Qt::Key_unknown);
    // 0x72 becomes 0x52, while for 0xff the capital 0x178 is beyond Latin-1 and 0xff is kept.
    const char32_t upper = QChar::toUpper(character);
    // A Latin-1 letter whose capital lies outside Latin-1 (ÿ, µ) keeps its own code point.
    return withModifiers(int(keySym <= 0xff && upper > 0xff ? character : upper));
}
