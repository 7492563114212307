/*
 * Checks the hot key manager against a fake key registry and a defaults file kept in a test home.
 * A test usually saves a shortcut first and then builds the manager, which tries to grab that
 * shortcut while it is being constructed, so the defaults and the keys held elsewhere have to be
 * in place by then. Results are read back from the registry, the defaults, the returned result
 * and, for failures, standard error. The rule behind most cases is that the grabbed key and the
 * saved key move together: a change that fails leaves both on the old shortcut.
 */
#include "WBHotKeyManager.h"
#include "WBFakeGlobalShortcut.h"
#include "WBProgrammingError.h"
#include "WBTestHome.h"
#include "WBUserDefaults.h"

#include <gtest/gtest.h>

namespace {

// These codes equal the ASCII letters r and h in lower case, while the log messages checked
// further down spell them R and H.
constexpr quint32 kR = 0x72;
constexpr quint32 kH = 0x68;
const WBShortcutKey kCtrlAltR{kR, Qt::ControlModifier | Qt::AltModifier};
const WBShortcutKey kCtrlAltH{kH, Qt::ControlModifier | Qt::AltModifier};

class WBHotKeyManagerTest : public testing::Test
{
protected:
    // A manager on a fake registry that the test keeps a hand on.
    std::unique_ptr<WBHotKeyManager> makeManager()
    {
        auto fake = std::make_unique<WBFakeGlobalShortcut>();
        // The manager takes ownership of the fake below, so this pointer has to be taken before
        // the move and is good only while that manager lives. A second call points it at the newer
        // fake.
        registry = fake.get();
        // Has to come before the manager is built: its constructor already tries the saved
        // shortcut, and a key marked as held afterwards would be grabbed at launch.
        registry->setHeldElsewhere(heldElsewhere);
        auto manager = std::make_unique<WBHotKeyManager>(std::move(fake), defaults);
        manager->setTargetWithAction([this] { ++presses; });
        return manager;
    }
    // Takes signed numbers in the stored form, flags rather than Qt modifiers, so a test writes
    // what the manager will read at launch.
    void save(qlonglong keyCode, qlonglong flags)
    {
        defaults.setObject(WBHotKeyManager::kShortcutKey,
                           QVariantMap{{"keyCode", keyCode}, {"modifierFlags", flags}});
    }

    // Declared before the defaults because their initializer asks it for a path, and members are
    // initialized in order of declaration.
    WBTestHome home;
    WBUserDefaults defaults{home.file(".config/Warblet/defaults.plist")};
    WBFakeGlobalShortcut* registry = nullptr;
    QList<WBShortcutKey> heldElsewhere;
    int presses = 0;
};

} // namespace

TEST(WBHotKeyManager, ModifierFlagsTranslateToTheRegistryModifiersAndBack)
{
    struct Case
    {
        quint32 flags;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {WBHotKeyManager::kCommandKeyMask, Qt::MetaModifier},
        {WBHotKeyManager::kAlternateKeyMask, Qt::AltModifier},
        {WBHotKeyManager::kControlKeyMask, Qt::ControlModifier},
        {WBHotKeyManager::kShiftKeyMask, Qt::ShiftModifier},
        {WBHotKeyManager::kCommandKeyMask | WBHotKeyManager::kAlternateKeyMask |
             WBHotKeyManager::kControlKeyMask | WBHotKeyManager::kShiftKeyMask,
         Qt::MetaModifier | Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier},
        // The function-key flag has no X modifier; other bits are dropped.
        {WBHotKeyManager::kFunctionKeyMask, Qt::NoModifier},
        {(1u << 16) | (1u << 24), Qt::NoModifier},
    };
    // The way back starts from the modifiers and not from the flags, since dropped flags cannot
    // return: bits 16 and 24 give NoModifier, and NoModifier has to give flags that translate to
    // NoModifier again.
    for (const Case& c : cases) {
        EXPECT_EQ(WBHotKeyManager::modifiersForFlags(c.flags), c.modifiers) << c.flags;
        EXPECT_EQ(
            WBHotKeyManager::modifiersForFlags(WBHotKeyManager::flagsForModifiers(c.modifiers)),
            c.modifiers);
    }
}

TEST_F(WBHotKeyManagerTest, NoSavedShortcutRegistersNothing)
{
    auto manager = makeManager();
    EXPECT_FALSE(registry->isGrabbed());
    EXPECT_TRUE(registry->grabs().isEmpty());
    EXPECT_FALSE(manager->savedShortcut());
}

TEST_F(WBHotKeyManagerTest, TheSavedShortcutIsRegisteredAtOnceAndEachPressReachesTheTarget)
{
    // The function-key flag is saved as well, yet the key expected below is plain Ctrl+Alt+R: the
    // flag is lost in translation and does not stop the grab.
    save(kR, WBHotKeyManager::kControlKeyMask | WBHotKeyManager::kAlternateKeyMask |
                 WBHotKeyManager::kFunctionKeyMask);
    auto manager = makeManager();
    ASSERT_EQ(registry->heldKey(), kCtrlAltR);
    // One entry shows that construction grabs once and does not repeat the request.
    EXPECT_EQ(registry->grabs().size(), 1);
    EXPECT_EQ(manager->savedShortcut(), kCtrlAltR);
    EXPECT_TRUE(registry->press());
    EXPECT_TRUE(registry->press());
    EXPECT_EQ(presses, 2);
}

TEST_F(WBHotKeyManagerTest, RegistryLeavesCombinationsWithoutModifiersOrWithANegativeCode)
{
    auto manager = makeManager();
    EXPECT_EQ(manager->setHotKeyWithCodeModifierFlags(kR, 0), WBShortcutResult::Refused);
    EXPECT_EQ(manager->setHotKeyWithCodeModifierFlags(-7, WBHotKeyManager::kControlKeyMask),
              WBShortcutResult::Refused);
    // The flags are not zero here, but they translate to no modifier, so the answer is the same as
    // for 0 above.
    EXPECT_EQ(manager->setHotKeyWithCodeModifierFlags(kR, WBHotKeyManager::kFunctionKeyMask),
              WBShortcutResult::Refused);
    EXPECT_FALSE(registry->isGrabbed());
    // -1 releases the hot key and registers none.
    EXPECT_EQ(manager->setHotKeyWithCodeModifierFlags(kR, WBHotKeyManager::kShiftKeyMask |
                                                              WBHotKeyManager::kControlKeyMask),
              WBShortcutResult::Grabbed);
    // The Ctrl+Shift grab just before gives this call something to release. Grabbed here means
    // that the request was carried out, not that a key is held; -7 above is refused, so -1 alone
    // of the two negative codes has this meaning.
    EXPECT_EQ(manager->setHotKeyWithCodeModifierFlags(-1, 0), WBShortcutResult::Grabbed);
    EXPECT_FALSE(registry->isGrabbed());
}

TEST_F(WBHotKeyManagerTest, ANewShortcutReplacesTheOldOneAndIsSaved)
{
    save(kH, WBHotKeyManager::kControlKeyMask | WBHotKeyManager::kAlternateKeyMask);
    auto manager = makeManager();
    EXPECT_EQ(manager->changeShortcut(kCtrlAltR), WBShortcutResult::Grabbed);
    EXPECT_EQ(registry->heldKey(), kCtrlAltR);
    // Reads the stored map itself instead of asking savedShortcut(), so that the format on disk is
    // checked too: keyCode 114 with the Control and Alternate flags.
    const QVariantMap saved = defaults.objectForKey(WBHotKeyManager::kShortcutKey).toMap();
    EXPECT_EQ(saved.value("keyCode").toLongLong(), qlonglong(kR));
    EXPECT_EQ(saved.value("modifierFlags").toLongLong(),
              qlonglong(WBHotKeyManager::kControlKeyMask | WBHotKeyManager::kAlternateKeyMask));

    // Cleared: nothing registered, and the next launch registers nothing either.
    EXPECT_EQ(manager->changeShortcut(std::nullopt), WBShortcutResult::Grabbed);
    EXPECT_FALSE(registry->isGrabbed());
    // Clearing stores the code -1 under the same key, which the next manager reads as no shortcut.
    EXPECT_EQ(defaults.objectForKey(WBHotKeyManager::kShortcutKey).toMap().value("keyCode").toInt(),
              -1);
    // The new manager and its fake exist before the assignment destroys the old pair; registry
    // already points at the new fake when the next line reads it.
    manager = makeManager();
    EXPECT_FALSE(registry->isGrabbed());
}

TEST_F(WBHotKeyManagerTest, AShortcutAnotherProgramHoldsLeavesTheOldOneRegisteredAndSaved)
{
    heldElsewhere = {kCtrlAltH};
    save(kR, WBHotKeyManager::kControlKeyMask | WBHotKeyManager::kAlternateKeyMask);
    auto manager = makeManager();
    EXPECT_EQ(manager->changeShortcut(kCtrlAltH), WBShortcutResult::HeldElsewhere);
    EXPECT_EQ(registry->heldKey(), kCtrlAltR);
    EXPECT_EQ(manager->savedShortcut(), kCtrlAltR);
    // A second way to fail, a key without modifiers, has to leave the old grab alone just as the
    // first did.
    EXPECT_EQ(manager->changeShortcut(WBShortcutKey{kH, Qt::NoModifier}),
              WBShortcutResult::Refused);
    EXPECT_EQ(registry->heldKey(), kCtrlAltR);
    EXPECT_TRUE(registry->press());
    EXPECT_EQ(presses, 1);
}

TEST_F(WBHotKeyManagerTest, SuspendedWhileTheUserTypesAShortcutAndBackAfterwards)
{
    save(kR, WBHotKeyManager::kControlKeyMask | WBHotKeyManager::kAlternateKeyMask);
    auto manager = makeManager();
    manager->suspend();
    EXPECT_FALSE(registry->isGrabbed());
    // The fake reports false when no grab is there to receive the press.
    EXPECT_FALSE(registry->press());
    manager->resume();
    EXPECT_EQ(registry->heldKey(), kCtrlAltR);
}

TEST_F(WBHotKeyManagerTest, WithoutAWayToGrabKeysNothingIsRegistered)
{
    save(kR, WBHotKeyManager::kControlKeyMask);
    // Built by hand because makeManager() offers no way to make the registry unavailable before
    // the constructor tries the saved shortcut.
    auto fake = std::make_unique<WBFakeGlobalShortcut>();
    fake->setAvailable(false);
    WBFakeGlobalShortcut* unavailable = fake.get();
    WBHotKeyManager manager(std::move(fake), defaults);
    EXPECT_FALSE(manager.isAvailable());
    EXPECT_FALSE(unavailable->isGrabbed());
    EXPECT_EQ(manager.changeShortcut(kCtrlAltH), WBShortcutResult::Unavailable);
}

TEST_F(WBHotKeyManagerTest, ASavedShortcutAnotherProgramHoldsIsLoggedAtLaunchAndKept)
{
    save(kR, WBHotKeyManager::kControlKeyMask | WBHotKeyManager::kAlternateKeyMask);
    heldElsewhere = {kCtrlAltR};
    // Capturing starts before the manager exists, as the message is written during construction.
    testing::internal::CaptureStderr();
    auto manager = makeManager();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("The hot key Ctrl+Alt+R does not work: another program holds it"),
              std::string::npos)
        << log;
    EXPECT_EQ(manager->savedShortcutResult(), WBShortcutResult::HeldElsewhere);
    EXPECT_FALSE(manager->isRegistered());
    EXPECT_EQ(manager->savedShortcut(), kCtrlAltR);

    // Registered again when the other program has let go: the change is told, once.
    QList<WBShortcutResult> told;
    // Connected after launch, so the HeldElsewhere result from construction is not in the list and
    // only later changes are.
    QObject::connect(manager.get(), &WBHotKeyManager::savedShortcutResultChanged,
                     [&](WBShortcutResult result) { told << result; });
    registry->setHeldElsewhere({});
    // The first resume grabs the freed key and turns HeldElsewhere into Grabbed, which is told.
    // The second grabs again with the same result, so the list stays at one entry.
    manager->suspend();
    manager->resume();
    manager->suspend();
    manager->resume();
    EXPECT_EQ(told, QList<WBShortcutResult>{WBShortcutResult::Grabbed});
    EXPECT_EQ(manager->savedShortcutResult(), WBShortcutResult::Grabbed);
    EXPECT_TRUE(manager->isRegistered());
}

TEST_F(WBHotKeyManagerTest, AShortcutAnotherProgramHoldsWhenItIsSetIsLogged)
{
    heldElsewhere = {kCtrlAltH};
    auto manager = makeManager();
    // Puts a working shortcut in force first, so that the failed change below has something to
    // fall back on.
    ASSERT_EQ(manager->changeShortcut(kCtrlAltR), WBShortcutResult::Grabbed);
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager->changeShortcut(kCtrlAltH), WBShortcutResult::HeldElsewhere);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("The hot key Ctrl+Alt+H is not set: another program holds it"),
              std::string::npos)
        << log;
    // The one in force is still the user's.
    EXPECT_EQ(manager->savedShortcutResult(), WBShortcutResult::Grabbed);
    EXPECT_EQ(registry->heldKey(), kCtrlAltR);
}

TEST_F(WBHotKeyManagerTest, NoSavedShortcutHasNothingToSay)
{
    testing::internal::CaptureStderr();
    auto manager = makeManager();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // With nothing saved there is no failure to report, so the result reads Grabbed although no
    // key is held.
    EXPECT_EQ(manager->savedShortcutResult(), WBShortcutResult::Grabbed);
}
