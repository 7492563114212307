/*
 * Tests shortcut grabs on an X server, with one client playing the keyboard while the shortcut
 * under test holds the grab. Activations are counted in presses and read after settle has let the
 * event loop run. Further clients try to grab the same combinations, which succeeds only where
 * nobody else holds them, and so show what the shortcut has kept or released.
 */
#include "WBX11GlobalShortcut.h"
#include "WBXTestClient.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {

constexpr xcb_keysym_t kControl = 0xffe3;
constexpr xcb_keysym_t kAlt = 0xffe9;
constexpr xcb_keysym_t kShift = 0xffe1;
constexpr xcb_keysym_t kSuper = 0xffeb;
constexpr xcb_keysym_t kCapsLock = 0xffe5;
constexpr xcb_keysym_t kNumLock = 0xff7f;
constexpr xcb_keysym_t kR = 0x72;
constexpr xcb_keysym_t kT = 0x74;

using XClient = WBXTestClient;

// On X, Alt is expected on Mod1, so this is the mask a rival client needs for the same combination
// as Ctrl+Alt in Qt's terms.
constexpr uint16_t kCtrlAltMask = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
const WBShortcutKey kCtrlAltR{kR, Qt::ControlModifier | Qt::AltModifier};
const WBShortcutKey kCtrlAltT{kT, Qt::ControlModifier | Qt::AltModifier};

class WBX11GlobalShortcutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyboard.isConnected()) << "no X display: run under scripts/test-env";
        ASSERT_TRUE(shortcut.isAvailable());
        QObject::connect(&shortcut, &WBGlobalShortcut::activated, [this] { ++presses; });
    }
    // Waits until the shortcut has fired the times it should, then gives it a span in which a
    // firing too many, sent by the server, would be read: the check that nothing more fires.
    void settle(int expected = 0)
    {
        // After five seconds without enough presses this returns quietly and leaves the failure to
        // the caller's check. With 0 expected the wait ends at once and the span below is the
        // whole test.
        if (!QTest::qWaitFor([&] { return presses >= expected; }, 5000))
            return;
        QTest::qWait(60);
    }
    // Turns a lock on or off; true when the keyboard reports the wanted state.
    bool setLock(xcb_keysym_t lock, uint16_t mask, bool on)
    {
        // A lock key toggles, so it is typed only if the state is wrong; typing it regardless
        // would turn a correct lock off.
        if (bool(keyboard.state() & mask) != on)
            keyboard.type({lock});
        return bool(keyboard.state() & mask) == on;
    }

    XClient keyboard;
    WBX11GlobalShortcut shortcut;
    int presses = 0;
};

struct Press
{
    const char* name;
    WBShortcutKey key;
    std::vector<xcb_keysym_t> keys; // pressed in order
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class WBX11GlobalShortcutPresses : public WBX11GlobalShortcutTest,
                                   public testing::WithParamInterface<Press>
{
};

TEST_P(WBX11GlobalShortcutPresses, FireOncePerPressWhateverLockIsOn)
{
    const Press& press = GetParam();
    ASSERT_EQ(shortcut.grab(press.key), WBShortcutResult::Grabbed);
    struct Locks
    {
        bool caps;
        bool num;
    };
    // An X key grab matches the exact modifier state, locks included, so the shortcut has to work
    // in each of these four states.
    for (const Locks locks :
         {Locks{false, false}, Locks{true, false}, Locks{false, true}, Locks{true, true}}) {
        ASSERT_TRUE(setLock(kCapsLock, XCB_MOD_MASK_LOCK, locks.caps));
        ASSERT_TRUE(setLock(kNumLock, XCB_MOD_MASK_2, locks.num)); // Xvfb maps Num Lock on Mod2
        presses = 0;
        // The second press shows that the release made the shortcut ready again. settle waits for
        // the running total, 1 and then 2.
        for (int i = 0; i < 2; ++i) {
            for (const xcb_keysym_t key : press.keys)
                keyboard.send(XCB_KEY_PRESS, key);
            // Released in reverse, so the modifiers stay down until the main key is up.
            for (auto key = press.keys.rbegin(); key != press.keys.rend(); ++key)
                keyboard.send(XCB_KEY_RELEASE, *key);
            keyboard.sync();
            settle(i + 1);
        }
        EXPECT_EQ(presses, 2) << press.name << " caps " << locks.caps << " num " << locks.num;
    }
    // The locks belong to the server and would stay on for the tests that follow.
    ASSERT_TRUE(setLock(kCapsLock, XCB_MOD_MASK_LOCK, false));
    ASSERT_TRUE(setLock(kNumLock, XCB_MOD_MASK_2, false));
}

INSTANTIATE_TEST_SUITE_P(Shortcuts, WBX11GlobalShortcutPresses,
                         testing::Values(Press{"ctrl+alt+r", kCtrlAltR, {kControl, kAlt, kR}},
                                         Press{"meta+shift+t",
                                               {kT, Qt::MetaModifier | Qt::ShiftModifier},
                                               {kSuper, kShift, kT}}),
                         [](const testing::TestParamInfo<Press>& info) {
                             // Test names may not contain a plus sign, so Press::name cannot be
                             // used. A third entry would need a name of its own here, as every
                             // index but 0 gives the same one.
                             return info.index ? "MetaShiftT" : "CtrlAltR";
                         });

TEST_F(WBX11GlobalShortcutTest, OtherModifiersOrKeysDoNotFire)
{
    ASSERT_EQ(shortcut.grab(kCtrlAltR), WBShortcutResult::Grabbed);
    // The three tries are a missing Alt, an extra Shift and a wrong key.
    keyboard.type({kControl, kR});
    keyboard.type({kControl, kAlt, kShift, kR});
    keyboard.type({kControl, kAlt, kT});
    settle();
    EXPECT_EQ(presses, 0);
    // The right combination still fires, so the zero above does not come from a dead grab.
    keyboard.type({kControl, kAlt, kR});
    settle(1);
    EXPECT_EQ(presses, 1);
}

TEST_F(WBX11GlobalShortcutTest, AKeyHeldDownAndRepeatingIsOnePress)
{
    ASSERT_EQ(shortcut.grab(kCtrlAltR), WBShortcutResult::Grabbed);
    // Sent one by one, so that the keys stay down until their releases below.
    keyboard.send(XCB_KEY_PRESS, kControl);
    keyboard.send(XCB_KEY_PRESS, kAlt);
    keyboard.send(XCB_KEY_PRESS, kR);
    keyboard.sync();
    // Held past the server's repeat delay: the span is the test.
    QTest::qWait(1500);
    keyboard.send(XCB_KEY_RELEASE, kR);
    keyboard.send(XCB_KEY_RELEASE, kAlt);
    keyboard.send(XCB_KEY_RELEASE, kControl);
    keyboard.sync();
    settle(1);
    EXPECT_EQ(presses, 1);
}

TEST_F(WBX11GlobalShortcutTest, ACombinationAnotherClientHoldsIsReportedAndLeftWhole)
{
    {
        // The inner scope ends this client and its grab before the third one tries.
        XClient other;
        ASSERT_TRUE(other.grab(kR, kCtrlAltMask));
        EXPECT_EQ(shortcut.grab(kCtrlAltR), WBShortcutResult::HeldElsewhere);
        EXPECT_FALSE(shortcut.isGrabbed());
        // The other client still gets its key.
        keyboard.type({kControl, kAlt, kR});
        settle();
        EXPECT_EQ(presses, 0);
    }
    // Nothing of the failed attempt stayed grabbed: a third client gets every lock variant.
    XClient third;
    // The other client held just the plain mask, so these lock variants were free for the failed
    // attempt to take and must have been given back.
    EXPECT_TRUE(third.grab(kR, kCtrlAltMask | XCB_MOD_MASK_2));
    EXPECT_TRUE(third.grab(kR, kCtrlAltMask | XCB_MOD_MASK_LOCK));
}

TEST_F(WBX11GlobalShortcutTest, ChangingTheShortcutReleasesTheOldOne)
{
    ASSERT_EQ(shortcut.grab(kCtrlAltR), WBShortcutResult::Grabbed);
    ASSERT_EQ(shortcut.grab(kCtrlAltT), WBShortcutResult::Grabbed);
    keyboard.type({kControl, kAlt, kR});
    settle();
    EXPECT_EQ(presses, 0);
    keyboard.type({kControl, kAlt, kT});
    settle(1);
    EXPECT_EQ(presses, 1);

    shortcut.ungrab();
    EXPECT_FALSE(shortcut.isGrabbed());
    XClient other;
    // The grabs sample different lock variants of the old and the new key, since each variant is a
    // grab of its own and could be left behind.
    EXPECT_TRUE(other.grab(kR, kCtrlAltMask | XCB_MOD_MASK_2));
    EXPECT_TRUE(other.grab(kT, kCtrlAltMask));
    EXPECT_TRUE(other.grab(kT, kCtrlAltMask | XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK));
}

TEST_F(WBX11GlobalShortcutTest, RefusesAKeyWithoutModifierOrWithoutAKeyOnTheKeyboard)
{
    EXPECT_EQ(shortcut.grab({kR, Qt::NoModifier}), WBShortcutResult::Refused);
    // The symbol stands for the character U+1234, for which the test keyboard has no key.
    EXPECT_EQ(shortcut.grab({0x01001234, Qt::ControlModifier}), WBShortcutResult::Refused);
    EXPECT_FALSE(shortcut.isGrabbed());
    // A refused change leaves no shortcut either.
    ASSERT_EQ(shortcut.grab(kCtrlAltR), WBShortcutResult::Grabbed);
    // Unlike a refused portal binding, which leaves the old one in force, a refused change here
    // gives up the old grab too.
    EXPECT_EQ(shortcut.grab({kR, Qt::NoModifier}), WBShortcutResult::Refused);
    EXPECT_FALSE(shortcut.isGrabbed());
    keyboard.type({kControl, kAlt, kR});
    settle();
    EXPECT_EQ(presses, 0);
}

TEST(WBX11GlobalShortcut, WithoutAnXDisplayItIsUnavailable)
{
    // With no server at this display, construction still succeeds and the object reports its state
    // through isAvailable and the grab's result.
    WBX11GlobalShortcut shortcut(QByteArrayLiteral(":65000"));
    EXPECT_FALSE(shortcut.isAvailable());
    EXPECT_EQ(shortcut.grab(kCtrlAltR), WBShortcutResult::Unavailable);
    EXPECT_FALSE(shortcut.isGrabbed());
}

} // namespace
