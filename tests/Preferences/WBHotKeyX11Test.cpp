// The hot key set in the General pane, grabbed on the test display and pressed through XTest.

#include "WBAutostart.h"
#include "WBGeneralPreferencesController.h"
#include "WBHotKeyManager.h"
#include "WBShortcutRecorder.h"
#include "WBTestHome.h"
#include "WBUserDefaults.h"
#include "WBX11GlobalShortcut.h"
#include "WBXTestClient.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr xcb_keysym_t kControl = 0xffe3;
constexpr xcb_keysym_t kAlt = 0xffe9;
constexpr xcb_keysym_t kNumLock = 0xff7f;
// A Latin letter's keysym equals its character code, so 0x72 is a lower-case r. The saved shortcut
// is compared with this unshifted value.
constexpr xcb_keysym_t kR = 0x72;
constexpr xcb_keysym_t kJ = 0x6a;

class WBHotKeyX11Test : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyboard.isConnected()) << "no X display: run under scripts/test-env";
        launch();
    }
    // The manager as the program makes it at launch, and the pane.
    void launch()
    {
        // The pane was built on the manager, so it goes first. The old manager goes before the new
        // one is made, since a plain assignment would build the new one while the old still held
        // its grab.
        pane.reset();
        hotKeys.reset();
        hotKeys =
            std::make_unique<WBHotKeyManager>(std::make_unique<WBX11GlobalShortcut>(), defaults);
        ASSERT_TRUE(hotKeys->isAvailable());
        hotKeys->setTargetWithAction([this] { ++presses; });
        pane = std::make_unique<WBGeneralPreferencesController>(
            WBGeneralPreferencesController::Collaborators{defaults,
                                                          *hotKeys,
                                                          WBAutostart(home.file("autostart"), {}),
                                                          QString(),
                                                          {},
                                                          {},
                                                          {},
                                                          {},
                                                          home.file("sounds")});
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }
    // Num Lock belongs to the X server and would outlive the fixture. Typing the key toggles it,
    // so the state is read first.
    void TearDown() override
    {
        // The lock goes back off for the next test of the display.
        if (keyboard.state() & XCB_MOD_MASK_2)
            keyboard.type({kNumLock});
    }
    // QTest delivers the key straight to the button and not through the X server, so recording a
    // shortcut does not itself count as a press of the hot key.
    void typeShortcut(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        auto* button = pane->shortcutControl()->findChild<QPushButton*>();
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(button, key, modifiers);
    }
    // Presses the keys on the keyboard and waits until the manager has counted the press it
    // should; a press that should not fire gets a span in which a firing would be read.
    void press(std::initializer_list<xcb_keysym_t> keys, int expected)
    {
        keyboard.type(keys);
        // On a timeout the caller's own check of the count reports the failure. When the count is
        // already reached, as in press({kR}, 2) after two firings, this passes at once and only
        // the short wait below can reveal a stray third.
        if (!QTest::qWaitFor([&] { return presses >= expected; }, 5000))
            return;
        QTest::qWait(80);
    }

    // Members are destroyed from the bottom up: the pane before the manager, and both before the
    // defaults and the home folder that holds their file.
    WBTestHome home;
    WBUserDefaults defaults{home.file("defaults.plist")};
    WBXTestClient keyboard;
    std::unique_ptr<WBHotKeyManager> hotKeys;
    std::unique_ptr<WBGeneralPreferencesController> pane;
    int presses = 0;
};

} // namespace

TEST_F(WBHotKeyX11Test, TheShortcutSetInThePaneWorksAlsoWithNumLockOn)
{
    typeShortcut(Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(hotKeys->savedShortcut(), (WBShortcutKey{kR, Qt::ControlModifier | Qt::AltModifier}));
    press({kControl, kAlt, kR}, 1);
    EXPECT_EQ(presses, 1);
    keyboard.type({kNumLock});
    // Without the lock truly on, the second press would merely repeat the first case.
    ASSERT_TRUE(keyboard.state() & XCB_MOD_MASK_2);
    // An X key grab matches the exact modifier state. With the lock on that state is Control, Mod1
    // and Mod2, which a grab for Control and Mod1 alone would miss.
    press({kControl, kAlt, kR}, 2);
    EXPECT_EQ(presses, 2);
    // Without its modifiers the key is the focused window's.
    press({kR}, 2);
    EXPECT_EQ(presses, 2);
}

TEST_F(WBHotKeyX11Test, AShortcutAnotherProgramHoldsIsReportedAndTheOldOneStaysInForce)
{
    typeShortcut(Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    WBXTestClient other;
    // X gives a key with given modifiers to one client only, so the pane's request for the same
    // pair must now fail.
    ASSERT_TRUE(other.grab(kJ, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    typeShortcut(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(pane->shortcutMessage()->text().startsWith("Another program already uses"))
        << pane->shortcutMessage()->text().toStdString();
    EXPECT_EQ(hotKeys->savedShortcut(), (WBShortcutKey{kR, Qt::ControlModifier | Qt::AltModifier}));
    // The saved value alone does not prove the grab survived the refused change, so the old key is
    // pressed as well.
    press({kControl, kAlt, kR}, 1);
    EXPECT_EQ(presses, 1);
}

TEST_F(WBHotKeyX11Test, ASavedShortcutAnotherProgramHoldsAtLaunchIsSaidInThePane)
{
    typeShortcut(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    WBXTestClient other;
    // The next launch finds it another program's.
    pane.reset();
    // The manager must let go of Ctrl+Alt+J before the other client can grab it.
    hotKeys.reset();
    ASSERT_TRUE(other.grab(kJ, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    // The capture starts before the launch because the manager tries its saved key while it is
    // being set up.
    testing::internal::CaptureStderr();
    launch();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("The hot key Ctrl+Alt+J does not work: another program holds it"),
              std::string::npos)
        << log;
    EXPECT_EQ(pane->shortcutMessage()->text().toStdString(),
              "Another program already uses Ctrl+Alt+J. Choose another shortcut.");
    // Saved and registered are separate: the user's choice is kept although the key is not in
    // force.
    EXPECT_EQ(hotKeys->savedShortcut(), (WBShortcutKey{kJ, Qt::ControlModifier | Qt::AltModifier}));
    EXPECT_FALSE(hotKeys->isRegistered());
}
