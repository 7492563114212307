#include "WBShortcutKey.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    QKeyCombination combination;
    quint32 keySym; // 0: no shortcut key
    Qt::KeyboardModifiers modifiers;
};

constexpr auto kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

class WBShortcutKeyFromQt : public testing::TestWithParam<Case>
{
};

TEST_P(WBShortcutKeyFromQt, GivesTheKeySymbolAndModifiersAndBack)
{
    const Case& c = GetParam();
    const std::optional<WBShortcutKey> key = WBShortcutKey::fromQt(c.combination);
    if (!c.keySym) {
        EXPECT_FALSE(key.has_value());
        return;
    }
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->keySym, c.keySym);
    EXPECT_EQ(key->modifiers, c.modifiers);
    EXPECT_EQ(key->toQt(), c.combination);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WBShortcutKeyFromQt,
    testing::Values(
        // Letters: Qt names the capital, X the small letter.
        Case{QKeyCombination(kCtrlAlt, Qt::Key_R), 0x72, kCtrlAlt},
        Case{QKeyCombination(Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_Z), 0x7a,
             Qt::MetaModifier | Qt::ShiftModifier},
        Case{QKeyCombination(Qt::ControlModifier, Qt::Key_5), 0x35, Qt::ControlModifier},
        Case{QKeyCombination(Qt::ControlModifier, Qt::Key_Space), 0x20, Qt::ControlModifier},
        // Latin-1 letters keep their code point, small; beyond Latin-1 the Unicode range.
        Case{QKeyCombination(Qt::ControlModifier, Qt::Key_Eacute), 0xe9, Qt::ControlModifier},
        Case{QKeyCombination(Qt::ControlModifier, Qt::Key_ssharp), 0xdf, Qt::ControlModifier},
        Case{QKeyCombination(Qt::ControlModifier, Qt::Key(0x0416)), 0x01000436,
             Qt::ControlModifier},
        // Named keys, function keys, the keypad.
        Case{QKeyCombination(kCtrlAlt, Qt::Key_F1), 0xffbe, kCtrlAlt},
        Case{QKeyCombination(Qt::ControlModifier, Qt::Key_F12), 0xffc9, Qt::ControlModifier},
        Case{QKeyCombination(Qt::ShiftModifier, Qt::Key_Escape), 0xff1b, Qt::ShiftModifier},
        Case{QKeyCombination(Qt::AltModifier, Qt::Key_Left), 0xff51, Qt::AltModifier},
        Case{QKeyCombination(Qt::ControlModifier, Qt::Key_MediaRecord), 0x1008ff1c,
             Qt::ControlModifier},
        Case{QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_5), 0xffb5,
             Qt::ControlModifier},
        Case{QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter), 0xff8d,
             Qt::ControlModifier},
        // A key without modifiers is a key all the same; the grab refuses it.
        Case{QKeyCombination(Qt::Key_R), 0x72, Qt::NoModifier},
        // A modifier alone, or Qt's unknown key, makes no shortcut key.
        Case{QKeyCombination(Qt::ControlModifier, Qt::Key_Alt), 0, {}},
        Case{QKeyCombination(Qt::ControlModifier, Qt::Key_unknown), 0, {}}));

TEST(WBShortcutKey, ALatinOneLetterWithoutALatinOneCapitalKeepsItsOwnQtKey)
{
    EXPECT_EQ((WBShortcutKey{0xff, Qt::ControlModifier}.toQt()),
              QKeyCombination(Qt::ControlModifier, Qt::Key_ydiaeresis));
    EXPECT_EQ((WBShortcutKey{0x12345, Qt::ControlModifier}.toQt().key()), Qt::Key_unknown);
}

} // namespace
