/*
 * Runs a WBSleepMonitor against a fake logind, each on its own bus connection, and checks what it
 * does around a suspend. The monitor's handlers and the fake append to one list of events, so a
 * test can compare a whole sequence as text. Signals and replies arrive while the event loop runs,
 * so the tests wait with qWaitFor for a state, and use handledBy as a barrier before they assert
 * that something did not happen. The last two tests do without the fixture: one has a dead
 * connection, the other a bus where the test registers no logind, and both count the logged lines.
 */
#include "WBSleepMonitor.h"
#include "WBFakeLogind.h"
#include "WBTestBus.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Waits until what the connection sent to the peer before now has been handled there: the bus
// keeps the order of one connection's messages to another, and the peer answers the ping (or the
// bus its own call) behind them.
bool handledBy(QDBusConnection from, const QString& peer)
{
    // The bus daemon answers under its own name and path, so it gets GetId. An ordinary peer gets
    // Ping, which the D-Bus library answers itself without an object registered at "/".
    const bool toTheBus = peer == QLatin1String("org.freedesktop.DBus");
    const QDBusPendingCall answer = from.asyncCall(QDBusMessage::createMethodCall(
        peer, toTheBus ? QStringLiteral("/org/freedesktop/DBus") : QStringLiteral("/"),
        toTheBus ? QStringLiteral("org.freedesktop.DBus")
                 : QStringLiteral("org.freedesktop.DBus.Peer"),
        toTheBus ? QStringLiteral("GetId") : QStringLiteral("Ping")));
    // An error reply counts as not handled, so a peer that has gone fails the caller's assertion
    // instead of passing as a barrier.
    return QTest::qWaitFor([&] { return answer.isFinished(); }, 10000) && !answer.isError();
}

class WBSleepMonitorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test waits on a bus that is
        // not there.
        ASSERT_TRUE(logindBus.bus().isConnected()) << "no session bus: run under scripts/test-env";
        ASSERT_TRUE(logind.isRegistered());
    }

    // The monitor's handlers write into the fake's event list, so that one list shows the order.
    void watch(WBSleepMonitor& monitor)
    {
        // There is no context object, so the connection lasts as long as the monitor. The handlers
        // use the fixture, which outlives the monitor because each test keeps that as a local.
        QObject::connect(&monitor, &WBSleepMonitor::willSleep, [this] {
            logind.events
                << QStringLiteral("willSleep with %1 locks").arg(logind.sleepDelayLocks());
        });
        QObject::connect(&monitor, &WBSleepMonitor::didWake,
                         [this] { logind.events << QStringLiteral("didWake"); });
    }

    // The fake is built on logindBus's connection, so the buses are declared before it, and it is
    // destroyed before them.
    WBTestBus logindBus{QStringLiteral("fake-logind")};
    WBTestBus clientBus{QStringLiteral("sleep-monitor")};
    WBFakeLogind logind{logindBus.bus()};
    QStringList logged;
    WBSleepMonitor::LogFunction log = [this](const QString& line) { logged << line; };
};

std::string lines(const QStringList& events)
{
    return events.join(QLatin1Char('\n')).toStdString();
}

const QString kInhibit = QStringLiteral("inhibit sleep delay Warblet");
const QString kReleased = QStringLiteral("released Warblet");

TEST_F(WBSleepMonitorTest, HoldsADelayLockWhileAwakeAndReleasesItAroundEachSleep)
{
    WBSleepMonitor monitor(clientBus.bus(), log);
    watch(monitor);
    ASSERT_TRUE(monitor.start());
    // A true start() does not yet mean that the lock is held, so the test waits before it counts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.holdsLock(); }));
    EXPECT_EQ(logind.sleepDelayLocks(), 1);

    for (int night = 0; night < 2; ++night) {
        // Clearing also drops the first lock's entry, so kInhibit in the list can then mean only
        // the lock taken after waking.
        logind.events.clear();
        logind.suspend();
        // The fake's entry and the monitor's own state are both awaited, as the two sides may
        // learn of the new lock at different moments.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return logind.events.contains(kInhibit) && monitor.holdsLock(); }));
        // The handler ran while logind still waited for the lock; the release let sleep go on
        // at once rather than at the delay limit.
        EXPECT_EQ(
            lines(logind.events),
            lines({QStringLiteral("PrepareForSleep true"), QStringLiteral("willSleep with 1 locks"),
                   kReleased, QStringLiteral("slept with 0 locks"),
                   QStringLiteral("PrepareForSleep false"), QStringLiteral("didWake"), kInhibit}))
            << "night " << night;
        EXPECT_LT(logind.lastSleepWaitMs, 1000);
    }
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(WBSleepMonitorTest, StopReleasesTheLockAndEndsTheNotices)
{
    WBSleepMonitor monitor(clientBus.bus(), log);
    watch(monitor);
    ASSERT_TRUE(monitor.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.sleepDelayLocks() == 1; }));
    monitor.stop();
    EXPECT_FALSE(monitor.holdsLock());
    // The fake may notice the release after stop() has returned. Without this wait a late
    // "released" entry could land in the list after it is cleared and spoil the exact comparison.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.events.contains(kReleased); }));

    logind.events.clear();
    logind.suspend();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return logind.events.contains(QStringLiteral("PrepareForSleep false")); }, 10000));
    // The monitor has had both signals.
    ASSERT_TRUE(handledBy(logindBus.bus(), clientBus.bus().baseService()));
    // Neither willSleep, didWake nor a new inhibit appears: a stopped monitor takes no part in the
    // sleep.
    EXPECT_EQ(lines(logind.events),
              lines({QStringLiteral("PrepareForSleep true"), QStringLiteral("slept with 0 locks"),
                     QStringLiteral("PrepareForSleep false")}));
}

TEST_F(WBSleepMonitorTest, IgnoresTheSignalFromAnyoneButLogind)
{
    WBSleepMonitor monitor(clientBus.bus(), log);
    watch(monitor);
    ASSERT_TRUE(monitor.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.holdsLock(); }));

    WBTestBus other(QStringLiteral("impostor"));
    // Path, interface and member are those of logind's signal, so the sender is all that sets this
    // one apart.
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"));
    signal << true;
    ASSERT_TRUE(other.bus().send(signal));
    // The monitor has had the signal.
    ASSERT_TRUE(handledBy(other.bus(), clientBus.bus().baseService()));
    EXPECT_TRUE(monitor.holdsLock());
    // A genuine signal would have added exactly this entry, as the first test shows.
    EXPECT_FALSE(logind.events.contains(QStringLiteral("willSleep with 1 locks")));
}

TEST(WBSleepMonitor, WithoutABusLogsOnceAndDeliversNothing)
{
    const QString name = QStringLiteral("no-bus");
    QDBusConnection bus =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), name);
    ASSERT_FALSE(bus.isConnected());
    QStringList logged;
    {
        // The inner scope ends the monitor before its connection is dropped, and lets the count
        // include whatever its destructor might log.
        WBSleepMonitor monitor(bus, [&](const QString& line) { logged << line; });
        EXPECT_FALSE(monitor.start());
        EXPECT_FALSE(monitor.start());
        EXPECT_FALSE(monitor.holdsLock());
        monitor.stop();
    }
    QDBusConnection::disconnectFromBus(name);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(QStringLiteral("system bus")))
        << logged.first().toStdString();
}

TEST(WBSleepMonitor, WithoutLogindLogsOnce)
{
    WBTestBus client(QStringLiteral("no-logind"));
    ASSERT_TRUE(client.bus().isConnected());
    QStringList logged;
    WBSleepMonitor monitor(client.bus(), [&](const QString& line) { logged << line; });
    // A connected bus is enough for start() to return true. That logind is missing shows up later,
    // as a logged line.
    EXPECT_TRUE(monitor.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logged.isEmpty(); }));
    monitor.stop();
    // A stop and a new start must not bring the message again, so the count below stays at one.
    EXPECT_TRUE(monitor.start());
    // The bus's answer to the second start has come.
    ASSERT_TRUE(handledBy(client.bus(), QStringLiteral("org.freedesktop.DBus")));
    EXPECT_EQ(logged.size(), 1);
    EXPECT_FALSE(monitor.holdsLock());
}

} // namespace
