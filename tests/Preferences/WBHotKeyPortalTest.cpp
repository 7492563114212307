// The hot key where the desktop decides, through the portal's client and the stand-in portal on
// the test bus: the manager and the General pane.

#include "WBAutostart.h"
#include "WBFakeShortcutsPortal.h"
#include "WBGeneralPreferencesController.h"
#include "WBHotKeyManager.h"
#include "WBMenuBarMode.h"
#include "WBPortalGlobalShortcut.h"
#include "WBShortcutRecorder.h"
#include "WBTestHome.h"
#include "WBUserDefaults.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const WBShortcutKey kCtrlAltR{0x72, Qt::ControlModifier | Qt::AltModifier};
const WBShortcutKey kCtrlAltH{0x68, Qt::ControlModifier | Qt::AltModifier};
const QString kDescription = QStringLiteral("Open the recorder and start or stop a recording");

QString text(const WBShortcutKey& key)
{
    // Expected messages use the recorder's own wording for a key, so they follow it if it changes.
    // The triggers reported by the portal are spelled differently, as in CTRL+ALT+r.
    return WBShortcutRecorder::textForKey(key);
}

// Runs the real portal client against a fake portal in the same process, each on its own bus
// connection, so requests and answers travel over the bus. Answers therefore arrive only while
// events are processed: a test asks, calls settle(), and then looks at the manager, the portal or
// the pane.
class WBHotKeyPortalTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs against some other
        // owner of the name.
        ASSERT_TRUE(portal.isRegistered()) << "the portal's name is taken on the test bus";
        defaults.registerDefaults({{"hotkeyStartRecord", true}, {"wakeFromSleep", true}});
    }
    void TearDown() override
    {
        // The pane is built on the manager, so it goes first. Dropping the named connection last
        // lets the next test open a new one under the same name.
        pane.reset();
        manager.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }
    void save(const WBShortcutKey& key)
    {
        defaults.setObject(
            WBHotKeyManager::kShortcutKey,
            QVariantMap{
                {"keyCode", qlonglong(key.keySym)},
                {"modifierFlags", qlonglong(WBHotKeyManager::flagsForModifiers(key.modifiers))}});
    }
    void makeManager()
    {
        manager = std::make_unique<WBHotKeyManager>(
            std::make_unique<WBPortalGlobalShortcut>(QDBusConnection::sessionBus(), kDescription),
            defaults);
        manager->setTargetWithAction([this] { ++presses; });
        // Connecting after construction still catches the launch's answer, because that answer
        // needs the event loop to arrive.
        QObject::connect(manager.get(), &WBHotKeyManager::hotKeyRegistrationFinished,
                         [this](WBShortcutResult result) { answers << result; });
    }
    bool settle()
    {
        // Processes events while it waits and returns false after five seconds, so callers assert
        // on it before they read any result.
        return QTest::qWaitFor([&] { return !manager->isPending(); }, 5000);
    }
    void makePane()
    {
        pane = std::make_unique<WBGeneralPreferencesController>(
            WBGeneralPreferencesController::Collaborators{
                defaults, *manager,
                WBAutostart(home.file(".config/autostart"), {home.file("etc/autostart")}),
                home.file("bin/warblet-helper"), [] { return false; }, [] {},
                WBMenuBarMode::writeIsMenuApp, [](const QString&) {}, home.file("sounds")});
        // The pane has to be shown for the check that its shortcut control is visible to hold.
        pane->show();
    }
    QString message() const { return pane->shortcutMessage()->text(); }
    // The assertions in here leave only this helper when they fail; the calling test goes on to
    // its own checks.
    void typeShortcut(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        auto* button = pane->shortcutControl()->findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        // The click starts recording, and the key then goes to the same button. Without recording
        // the key press would not be taken as a shortcut.
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(pane->shortcutControl()->isRecording());
        QTest::keyClick(button, key, modifiers);
    }
    // Presses the shortcut on the desktop; a round trip to the portal's connection comes back
    // after every signal it sent before.
    void press()
    {
        portal.activate(WBPortalGlobalShortcut::kShortcutId);
        QDBusMessage ping = QDBusMessage::createMethodCall(portalBus.baseService(), "/",
                                                           "org.freedesktop.DBus.Peer", "Ping");
        // Sent without blocking, so that the wait below keeps processing events and the activation
        // can reach the manager meanwhile.
        QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(ping));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.isFinished(); }, 5000));
        // Handles what is still queued once the reply is in, so that presses is up to date when
        // the caller reads it, also when a test expects no press.
        QCoreApplication::processEvents();
    }
    // Counts sessions ever created, from the portal's event log, whereas openSessions() tells how
    // many are open now. Together they show whether a session was kept or replaced by another.
    int createdSessions() const
    {
        int count = 0;
        for (const QString& event : portal.events)
            count += event.startsWith("CreateSession ");
        return count;
    }

    WBTestHome home;
    WBUserDefaults defaults{home.file("defaults.plist")};
    // Declared before the portal, which is constructed on it.
    QDBusConnection portalBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
    WBFakeShortcutsPortal portal{portalBus};
    std::unique_ptr<WBHotKeyManager> manager;
    std::unique_ptr<WBGeneralPreferencesController> pane;
    int presses = 0;
    QList<WBShortcutResult> answers;
};

} // namespace

TEST_F(WBHotKeyPortalTest, TheSavedShortcutIsBoundAtLaunchAndEachActivationReachesTheTarget)
{
    save(kCtrlAltR);
    makeManager();
    EXPECT_TRUE(manager->isDecidedByDesktop());
    // The request is out but no events have been processed yet, so the manager cannot have its
    // answer.
    EXPECT_TRUE(manager->isPending());
    ASSERT_TRUE(settle());
    EXPECT_EQ(answers, QList{WBShortcutResult::Grabbed});
    EXPECT_TRUE(manager->isRegistered());
    EXPECT_EQ(portal.boundTriggers(), (QMap<QString, QString>{{"Record", "CTRL+ALT+r"}}));
    press();
    EXPECT_EQ(presses, 1);
    // The release in between is not counted: two activations and one deactivation give 2 presses.
    portal.deactivate(WBPortalGlobalShortcut::kShortcutId);
    press();
    EXPECT_EQ(presses, 2);
}

TEST_F(WBHotKeyPortalTest, ANewShortcutIsSavedOnlyOnceTheDesktopHasBoundIt)
{
    save(kCtrlAltR);
    makeManager();
    ASSERT_TRUE(settle());
    // Makes the portal keep its answer back, which holds the manager in the pending state long
    // enough to look at it.
    portal.setAnswersHeld(true);
    EXPECT_EQ(manager->changeShortcut(kCtrlAltH), WBShortcutResult::Pending);
    // Pending says only that the manager has asked. This waits until the request has reached the
    // portal, so that there is an answer to release later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.heldAnswers() == 1; }, 5000));
    EXPECT_EQ(manager->savedShortcut(), kCtrlAltR);
    // The old shortcut works while the desktop asks.
    press();
    EXPECT_EQ(presses, 1);
    ASSERT_TRUE(portal.answerHeld());
    ASSERT_TRUE(settle());
    EXPECT_EQ(answers.last(), WBShortcutResult::Grabbed);
    EXPECT_EQ(manager->savedShortcut(), kCtrlAltH);
    // The launch's session goes once the new one holds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.openSessions() == 1; }, 5000));
    EXPECT_EQ(portal.boundTriggers(), (QMap<QString, QString>{{"Record", "CTRL+ALT+h"}}));
}

TEST_F(WBHotKeyPortalTest, ACancelledOrRefusedChangeKeepsTheOldShortcutSavedAndInForce)
{
    for (const auto& [response, result] :
         {std::pair{1u, WBShortcutResult::Cancelled}, std::pair{2u, WBShortcutResult::Refused}}) {
        // Restores the normal answer, since the previous round left a failing one and the launch
        // has to succeed before the change can fail.
        portal.setBindAnswer({});
        save(kCtrlAltR);
        makeManager();
        ASSERT_TRUE(settle());
        portal.setBindAnswer({response, QString()});
        EXPECT_EQ(manager->changeShortcut(kCtrlAltH), WBShortcutResult::Pending);
        // The change has ended even though it failed: a cancelled or refused answer also clears
        // the pending state.
        ASSERT_TRUE(settle());
        EXPECT_EQ(answers.last(), result) << response;
        EXPECT_EQ(manager->savedShortcut(), kCtrlAltR);
        EXPECT_TRUE(manager->isRegistered());
        // The counter runs on across both rounds, so the press is measured against its value just
        // before.
        const int before = presses;
        press();
        EXPECT_EQ(presses, before + 1);
        // Ends this round's manager before the next is made; assignment alone would build the new
        // one while the old still lives.
        manager.reset();
    }
}

TEST_F(WBHotKeyPortalTest, WhileTheUserTypesTheBindingStaysAndItsPressesAreDropped)
{
    save(kCtrlAltR);
    makeManager();
    ASSERT_TRUE(settle());
    manager->suspend();
    press();
    EXPECT_EQ(presses, 0);
    manager->resume();
    press();
    EXPECT_EQ(presses, 1);
    // Asking the desktop again might ask the user again: the session made at launch serves.
    EXPECT_EQ(createdSessions(), 1);
    // One session created and one open means that suspend and resume neither closed the session
    // nor made another.
    EXPECT_EQ(portal.openSessions(), 1);
}

TEST_F(WBHotKeyPortalTest, ClearingTheShortcutClosesTheSession)
{
    save(kCtrlAltR);
    makeManager();
    ASSERT_TRUE(settle());
    // Clearing needs no decision from the desktop, so the result comes at once and not as Pending.
    // Closing the session takes longer to reach the portal, hence the wait at the end.
    EXPECT_EQ(manager->changeShortcut(std::nullopt), WBShortcutResult::Grabbed);
    EXPECT_FALSE(manager->isRegistered());
    EXPECT_EQ(manager->savedShortcut(), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return portal.openSessions() == 0; }, 5000));
}

TEST_F(WBHotKeyPortalTest, ThePaneShowsTheStoredShortcutAndTheTriggerTheDesktopReports)
{
    // Answers with a trigger other than the one asked for, so the test can tell the stored
    // shortcut from what the desktop reports.
    portal.setBindAnswer({0, QStringLiteral("LOGO+F9")});
    save(kCtrlAltR);
    makeManager();
    // Opened before settle(), so the pane first shows the question and then has to update itself
    // when the answer comes.
    makePane();
    EXPECT_EQ(message(), "Asking the desktop for " + text(kCtrlAltR) + "...");
    ASSERT_TRUE(settle());
    EXPECT_EQ(message(), "The desktop has set the hot key to LOGO+F9.");
    // The control keeps the user's stored Ctrl+Alt+R; LOGO+F9 appears in the message alone and
    // does not replace it.
    EXPECT_EQ(pane->shortcutControl()->key(), kCtrlAltR);
    EXPECT_TRUE(pane->shortcutControl()->isVisible());
}

TEST_F(WBHotKeyPortalTest, AShortcutTypedInThePaneIsAskedForAndTheAnswerShown)
{
    save(kCtrlAltR);
    makeManager();
    ASSERT_TRUE(settle());
    // Opened after the answer has arrived, so the first message has to come from the manager's
    // present state, not from a signal.
    makePane();
    EXPECT_EQ(message(), "The desktop has set the hot key to CTRL+ALT+r.");
    portal.setAnswersHeld(true);
    typeShortcut(Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(message(), "Asking the desktop for " + text(kCtrlAltH) + "...");
    // The control goes back to the shortcut in force while the desktop decides, and takes the new
    // one only after the answer.
    EXPECT_EQ(pane->shortcutControl()->key(), kCtrlAltR);
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.heldAnswers() == 1; }, 5000));
    ASSERT_TRUE(portal.answerHeld());
    ASSERT_TRUE(settle());
    EXPECT_EQ(pane->shortcutControl()->key(), kCtrlAltH);
    EXPECT_EQ(message(), "The desktop has set the hot key to CTRL+ALT+h.");
}

TEST_F(WBHotKeyPortalTest, ThePaneSaysPlainlyWhenTheDesktopRefusedOrTheUserCancelled)
{
    struct Case
    {
        uint response;
        QString message;
    };
    const Case cases[] = {
        {1, "The change was cancelled on the desktop: the hot key stays " + text(kCtrlAltR) + "."},
        {2,
         "The desktop refused " + text(kCtrlAltH) + ": the hot key stays " + text(kCtrlAltR) + "."},
    };
    for (const Case& c : cases) {
        portal.setBindAnswer({});
        save(kCtrlAltR);
        makeManager();
        ASSERT_TRUE(settle());
        makePane();
        // Set after the launch has been bound, so the failing answer meets only the shortcut typed
        // next.
        portal.setBindAnswer({c.response, QString()});
        typeShortcut(Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_TRUE(settle());
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(pane->shortcutControl()->key(), kCtrlAltR);
        EXPECT_EQ(manager->savedShortcut(), kCtrlAltR);
        // Same order as in TearDown(): the pane goes before the manager it was built on.
        pane.reset();
        manager.reset();
    }
}

TEST_F(WBHotKeyPortalTest, AShortcutTheDesktopDidNotBindAtLaunchIsNamedWithHowToAskAgain)
{
    // Here the launch itself is cancelled, so no earlier binding remains to fall back on, and the
    // message asks the user to record the shortcut again.
    portal.setBindAnswer({1, QString()});
    save(kCtrlAltR);
    makeManager();
    ASSERT_TRUE(settle());
    makePane();
    EXPECT_EQ(message(), "The desktop has not set the hot key " + text(kCtrlAltR) +
                             ": record it again to ask once more.");
    // Recording it again asks again.
    portal.setBindAnswer({});
    // The typed shortcut equals the saved one, yet it has to lead to a new request: equal to the
    // saved key does not mean bound.
    typeShortcut(Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(settle());
    EXPECT_EQ(message(), "The desktop has set the hot key to CTRL+ALT+r.");
    EXPECT_TRUE(manager->isRegistered());
}
