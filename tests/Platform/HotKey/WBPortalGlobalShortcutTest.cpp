/*
 * Tests the portal shortcut against a fake portal that sits on a bus connection of its own in the
 * same process. A grab returns Pending and its outcome comes later as a signal, so the tests run
 * the event loop while they wait and gather outcomes in answers and activations in presses. The
 * fixture's bind and press wrap these waits, and the fake portal's event list shows which sessions
 * and requests were made and closed. The tests at the end do without the fixture, because they
 * need a portal in another thread or none at all.
 */
#include "WBPortalGlobalShortcut.h"
#include "WBFakeShortcutsPortal.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const WBShortcutKey kCtrlAltR{0x72, Qt::ControlModifier | Qt::AltModifier};
const WBShortcutKey kCtrlAltH{0x68, Qt::ControlModifier | Qt::AltModifier};
const QString kDescription = QStringLiteral("Open the recorder and start or stop a recording");

// A connection of its own to the test environment's session bus, closed with the object.
struct WBOwnBus
{
    explicit WBOwnBus(const QString& name)
        : name(name), bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name))
    {
    }
    // This only takes the name out of Qt's list. The connection itself closes when the last
    // QDBusConnection copy is gone, at the earliest when the bus member is destroyed after this
    // body.
    ~WBOwnBus() { QDBusConnection::disconnectFromBus(name); }
    QString name;
    QDBusConnection bus;
};

// The caller's part of the portal's object paths: ":1.42" gives "1_42".
QString senderElement(const QDBusConnection& bus)
{
    return bus.baseService().mid(1).replace('.', '_');
}

class WBPortalGlobalShortcutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a taken name does not show
        // up as a row of timeouts.
        ASSERT_TRUE(portal.isRegistered()) << "the portal's name is taken on the test bus";
        QObject::connect(&shortcut, &WBGlobalShortcut::activated, [this] { ++presses; });
        QObject::connect(&shortcut, &WBGlobalShortcut::grabFinished,
                         [this](WBShortcutResult result) { answers << result; });
    }
    bool waitForAnswers(int count)
    {
        // The count is the total since the test began, not the number of new answers, and the wait
        // ends at once if it is already reached.
        return QTest::qWaitFor([&] { return answers.size() >= count; }, 5000);
    }
    // Grabs the key and waits for the desktop's answer.
    WBShortcutResult bind(const WBShortcutKey& key)
    {
        // Counted before the grab, so that the wait is for this grab's answer and not satisfied by
        // an earlier one.
        const int before = int(answers.size());
        // An answer that is not Pending, or none within five seconds, comes back as Unavailable,
        // which none of the tests expects from bind.
        if (shortcut.grab(key) != WBShortcutResult::Pending || !waitForAnswers(before + 1))
            return WBShortcutResult::Unavailable;
        return answers.last();
    }
    // Presses the shortcut on the desktop and waits until the program had the chance to see it:
    // a round trip to the portal's connection comes back after every signal it sent before.
    void press(const QString& id = WBPortalGlobalShortcut::kShortcutId)
    {
        portal.activate(id);
        roundTrip(portalBus.bus);
    }
    static void roundTrip(const QDBusConnection& to)
    {
        // Ping belongs to the standard Peer interface, which the D-Bus library answers itself, so
        // no object has to be registered at this path.
        QDBusMessage ping = QDBusMessage::createMethodCall(to.baseService(), "/",
                                                           "org.freedesktop.DBus.Peer", "Ping");
        QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(ping));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.isFinished(); }, 5000));
        // Signals that came in before the reply may still be queued in this thread; this delivers
        // them before the caller looks at its counters.
        QCoreApplication::processEvents();
    }
    QStringList eventsStartingWith(const QString& prefix) const
    {
        QStringList found;
        for (const QString& event : portal.events)
            if (event.startsWith(prefix))
                found << event;
        return found;
    }

    // Members are built in this order and destroyed in reverse: the portal needs its connection,
    // and the shortcut goes before the portal it talks to.
    WBOwnBus portalBus{QStringLiteral("portal")};
    WBFakeShortcutsPortal portal{portalBus.bus};
    // The shortcut uses the process's shared session connection and the portal its own, so the two
    // meet over the bus as separate clients.
    WBPortalGlobalShortcut shortcut{QDBusConnection::sessionBus(), kDescription};
    int presses = 0;
    QList<WBShortcutResult> answers;
};

} // namespace

TEST_F(WBPortalGlobalShortcutTest, AGrabMakesASessionAndBindsTheKeyAsPreferredTrigger)
{
    EXPECT_TRUE(shortcut.isAvailable());
    EXPECT_TRUE(shortcut.isDecidedByDesktop());
    ASSERT_EQ(shortcut.grab(kCtrlAltR), WBShortcutResult::Pending);
    // Pending is not yet a binding; the shortcut counts as grabbed once the answer is in.
    EXPECT_FALSE(shortcut.isGrabbed());
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(answers, QList{WBShortcutResult::Grabbed});
    EXPECT_TRUE(shortcut.isGrabbed());
    EXPECT_EQ(shortcut.triggerDescription(), "CTRL+ALT+r");

    // The session and both requests sit under the caller's unique name, with its tokens.
    const QString sender = senderElement(QDBusConnection::sessionBus());
    const QStringList sessions = eventsStartingWith("CreateSession ");
    ASSERT_EQ(sessions.size(), 1) << portal.events.join('\n').toStdString();
    // Drops the 14 characters of "CreateSession " and leaves the object path.
    const QString session = sessions[0].mid(14);
    EXPECT_TRUE(
        session.startsWith("/org/freedesktop/portal/desktop/session/" + sender + "/warblet_"))
        << session.toStdString();
    // Comparing the whole list also proves that the binding was asked for once, in the session
    // just made.
    EXPECT_EQ(eventsStartingWith("BindShortcuts "),
              QStringList{"BindShortcuts " + session + " Record CTRL+ALT+r " + kDescription});
    const QStringList responses = eventsStartingWith("Response 0 ");
    // One response belongs to the session's creation and one to the binding. Their paths must
    // differ, or one answer could be taken for the other.
    ASSERT_EQ(responses.size(), 2);
    for (const QString& response : responses)
        EXPECT_TRUE(response.startsWith("Response 0 /org/freedesktop/portal/desktop/request/" +
                                        sender + "/warblet_"))
            << response.toStdString();
    EXPECT_NE(responses[0], responses[1]);
}

TEST_F(WBPortalGlobalShortcutTest, ActivatedIsAPressAndDeactivatedIsNot)
{
    ASSERT_EQ(bind(kCtrlAltR), WBShortcutResult::Grabbed);
    press();
    EXPECT_EQ(presses, 1);
    // The deactivation is sent before the foreign id, so the round trip in press covers both
    // signals and one check shows that neither counted.
    portal.deactivate(WBPortalGlobalShortcut::kShortcutId);
    press("Other");
    EXPECT_EQ(presses, 1);
    press();
    EXPECT_EQ(presses, 2);
}

TEST_F(WBPortalGlobalShortcutTest, AnActivatedSignalFromAnotherSenderIsNoPress)
{
    ASSERT_EQ(bind(kCtrlAltR), WBShortcutResult::Grabbed);
    const QString session = eventsStartingWith("CreateSession ").value(0).mid(14);
    WBOwnBus intruder(QStringLiteral("intruder"));
    // The signal goes straight to the program's unique name with the real session path and
    // shortcut id, so nothing but its sender sets it apart from a true press.
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        QDBusConnection::sessionBus().baseService(), "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.GlobalShortcuts", "Activated");
    signal << QVariant::fromValue(QDBusObjectPath(session)) << QStringLiteral("Record")
           << qulonglong(1) << QVariantMap();
    ASSERT_TRUE(intruder.bus.send(signal));
    // Order is kept per sender, so the round trip must go to the intruder's connection; one to the
    // portal would prove nothing about this signal.
    roundTrip(intruder.bus);
    EXPECT_EQ(presses, 0);
    // A true press still counts, so the zero above does not come from a shortcut that hears
    // nothing.
    press();
    EXPECT_EQ(presses, 1);
}

TEST_F(WBPortalGlobalShortcutTest, TheTriggerIsTheOneTheDesktopAssigned)
{
    portal.setBindAnswer({0, QStringLiteral("LOGO+F9")});
    ASSERT_EQ(bind(kCtrlAltR), WBShortcutResult::Grabbed);
    EXPECT_EQ(shortcut.triggerDescription(), "LOGO+F9");
}

TEST_F(WBPortalGlobalShortcutTest, ACancelledOrRefusedBindingLeavesTheOneInForce)
{
    for (const auto& [response, result] :
         {std::pair{1u, WBShortcutResult::Cancelled}, std::pair{2u, WBShortcutResult::Refused}}) {
        // Puts back the default answer, since the second pass would otherwise start with the
        // refusal set in the first.
        portal.setBindAnswer({});
        ASSERT_EQ(bind(kCtrlAltR), WBShortcutResult::Grabbed);
        portal.setBindAnswer({response, QString()});
        // Asks for a different key, so the trigger description would change if the failed binding
        // had taken over.
        EXPECT_EQ(bind(kCtrlAltH), result) << response;
        EXPECT_TRUE(shortcut.isGrabbed());
        EXPECT_EQ(shortcut.triggerDescription(), "CTRL+ALT+r");
        // The new session is gone again; the old one still brings presses.
        EXPECT_TRUE(QTest::qWaitFor([&] { return portal.openSessions() == 1; }, 5000));
        const int before = presses;
        press();
        EXPECT_EQ(presses, before + 1);
    }
}

TEST_F(WBPortalGlobalShortcutTest, TheOldSessionStaysUntilTheNewBindingHoldsAndThenCloses)
{
    ASSERT_EQ(bind(kCtrlAltR), WBShortcutResult::Grabbed);
    const QString oldSession = eventsStartingWith("CreateSession ").value(0).mid(14);
    // Holding the answers stops the new grab after its session is made and before its binding is
    // decided, the moment in which two sessions exist.
    portal.setAnswersHeld(true);
    ASSERT_EQ(shortcut.grab(kCtrlAltH), WBShortcutResult::Pending);
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.heldAnswers() == 1; }, 5000));
    EXPECT_EQ(portal.openSessions(), 2);
    // While the desktop asks the user, the old shortcut works.
    press();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(shortcut.triggerDescription(), "CTRL+ALT+r");

    ASSERT_TRUE(portal.answerHeld());
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(answers.last(), WBShortcutResult::Grabbed);
    EXPECT_EQ(shortcut.triggerDescription(), "CTRL+ALT+h");
    // The old session is closed by a message of its own over the bus, so the portal may learn of
    // it after the new grab has been reported.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return portal.events.contains("Session closed " + oldSession); }, 5000));
    EXPECT_EQ(portal.openSessions(), 1);
    press();
    EXPECT_EQ(presses, 2);
}

TEST_F(WBPortalGlobalShortcutTest, UngrabClosesTheSessionAndTheRequestStillAsked)
{
    ASSERT_EQ(bind(kCtrlAltR), WBShortcutResult::Grabbed);
    portal.setAnswersHeld(true);
    ASSERT_EQ(shortcut.grab(kCtrlAltH), WBShortcutResult::Pending);
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.heldAnswers() == 1; }, 5000));
    shortcut.ungrab();
    EXPECT_FALSE(shortcut.isGrabbed());
    EXPECT_TRUE(shortcut.triggerDescription().isEmpty());
    // The closing of both sessions and of the open request travels over the bus, so the portal's
    // counts reach zero some time after ungrab returns.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return portal.openSessions() == 0 && portal.heldAnswers() == 0; }, 5000));
    // One request was open, the held binding. Two sessions were: the one in force and the one
    // waiting for its answer.
    EXPECT_EQ(eventsStartingWith("Request closed ").size(), 1);
    EXPECT_EQ(eventsStartingWith("Session closed ").size(), 2);
    press();
    EXPECT_EQ(presses, 0);
    // The single answer is that of the first grab; the abandoned one reports nothing.
    EXPECT_EQ(answers.size(), 1);
}

TEST_F(WBPortalGlobalShortcutTest, ASecondGrabDropsTheOneStillAsked)
{
    portal.setAnswersHeld(true);
    ASSERT_EQ(shortcut.grab(kCtrlAltR), WBShortcutResult::Pending);
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.heldAnswers() == 1; }, 5000));
    ASSERT_EQ(shortcut.grab(kCtrlAltH), WBShortcutResult::Pending);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // One held answer alone would already be true from the first grab, so the second
            // binding must have arrived too.
            return eventsStartingWith("BindShortcuts ").size() == 2 && portal.heldAnswers() == 1;
        },
        5000));
    ASSERT_TRUE(portal.answerHeld());
    ASSERT_TRUE(waitForAnswers(1));
    // Gives a late answer for the dropped grab the chance to arrive before the list is compared.
    roundTrip(portalBus.bus);
    EXPECT_EQ(answers, QList{WBShortcutResult::Grabbed});
    EXPECT_EQ(shortcut.triggerDescription(), "CTRL+ALT+h");
    EXPECT_EQ(portal.openSessions(), 1);
}

TEST_F(WBPortalGlobalShortcutTest, TheDesktopEndingTheSessionEndsTheBinding)
{
    ASSERT_EQ(bind(kCtrlAltR), WBShortcutResult::Grabbed);
    portal.closeAllSessions();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shortcut.isGrabbed(); }, 5000));
    // A new grab makes a new session.
    EXPECT_EQ(bind(kCtrlAltR), WBShortcutResult::Grabbed);
    EXPECT_EQ(eventsStartingWith("CreateSession ").size(), 2);
}

TEST_F(WBPortalGlobalShortcutTest, AKeyWithoutModifierOrNameIsRefusedAtOnce)
{
    EXPECT_EQ(shortcut.grab({0x72, Qt::NoModifier}), WBShortcutResult::Refused);
    EXPECT_EQ(shortcut.grab({0, Qt::ControlModifier}), WBShortcutResult::Refused);
    // The ping leaves on the same connection as the shortcut's calls, so a request sent by either
    // grab would have reached the portal's connection first.
    roundTrip(portalBus.bus);
    EXPECT_TRUE(portal.events.isEmpty());
}

TEST(WBPortalGlobalShortcutOffer, OnlyAPortalWithGlobalShortcutsOffersThem)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // No portal on the bus at all.
    EXPECT_FALSE(WBPortalGlobalShortcut::isOffered(bus));
    for (const bool offers : {false, true}) {
        // The question blocks: the portal answers from a thread of its own.
        QThread thread;
        thread.start();
        QObject context;
        // Calls invoked on the context now run in the other thread, which makes the portal live
        // there and answer while this thread is blocked.
        context.moveToThread(&thread);
        WBFakeShortcutsPortal* portal = nullptr;
        // The blocking connection returns after the call has run, so the pointer is set before it
        // is read. It would deadlock if the context still lived in this thread.
        QMetaObject::invokeMethod(
            &context,
            [&] {
                portal = new WBFakeShortcutsPortal(
                    QDBusConnection::connectToBus(QDBusConnection::SessionBus, "offering"), offers);
            },
            Qt::BlockingQueuedConnection);
        EXPECT_TRUE(portal->isRegistered());
        EXPECT_EQ(WBPortalGlobalShortcut::isOffered(bus), offers) << offers;
        QMetaObject::invokeMethod(
            &context,
            [&] {
                // The portal is deleted in the thread it lives in, and its connection is dropped
                // before the next pass opens one under the same name.
                delete portal;
                QDBusConnection::disconnectFromBus("offering");
            },
            Qt::BlockingQueuedConnection);
        thread.quit();
        // A QThread must have finished before it is destroyed, and the context may be destroyed
        // from here once its thread has ended.
        thread.wait();
    }
}

TEST(WBPortalGlobalShortcutOffer, WithoutAPortalAGrabIsRefusedLater)
{
    WBPortalGlobalShortcut shortcut(QDBusConnection::sessionBus(), kDescription);
    QList<WBShortcutResult> answers;
    QObject::connect(&shortcut, &WBGlobalShortcut::grabFinished,
                     [&](WBShortcutResult result) { answers << result; });
    // Even without a portal the grab returns Pending and the refusal comes through the signal, so
    // a caller has to wait for it here as well.
    ASSERT_EQ(shortcut.grab(kCtrlAltR), WBShortcutResult::Pending);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 5000));
    EXPECT_EQ(answers, QList{WBShortcutResult::Refused});
    EXPECT_FALSE(shortcut.isGrabbed());
}
