// Sleep and wake through logind on the test bus: the reminders controller holds a delay lock
// while awake, lets go of it before sleep, and fires on wake what came due meanwhile.

#include "WBFakeLogind.h"
#include "WBFiredRemindersModel.h"
#include "WBFiredRemindersWindowController.h"
#include "WBRemindersFixture.h"
#include "WBSleepMonitor.h"
#include "WBTestBus.h"

namespace {

// Runs the reminders controller against a fake logind and checks when it holds its delay lock and
// what it does with a reminder that came due during sleep. The fixture's `now` is the controller's
// clock, so a test lets time pass by assigning it, here while the sleep notice is being delivered.
// A test inserts and saves its reminder, calls launchWithMonitor(), waits for the lock and then
// suspends. The last test needs neither bus nor fixture and gives the monitor a connection that
// cannot be made.
class WBRemindersSleepTest : public WBRemindersFixture
{
protected:
    void SetUp() override
    {
        WBRemindersFixture::SetUp();
        ASSERT_TRUE(logindBus.bus().isConnected()) << "no session bus: run under scripts/test-env";
        ASSERT_TRUE(logind.isRegistered());
    }
    // The controller with sleep notices from the bus.
    void launchWithMonitor()
    {
        // The fixture's controller goes first, so that two controllers do not work on the same
        // library, defaults and timers at once.
        controller.reset();
        WBRemindersController::Collaborators collaborators{*library, defaults, wakeEvents};
        collaborators.sleepMonitor = &monitor;
        collaborators.soundBackend = [this] { return &sound; };
        // Read at each call, so a later assignment to `now` moves the controller's time too.
        collaborators.clock = [this] { return now; };
        collaborators.timers = timers.factory();
        controller = std::make_unique<WBRemindersController>(std::move(collaborators));
        controller->awakeFromNib();
    }
    // A missing window controller counts as zero rows, so this can be polled before anything has
    // fired.
    int firedRows() const
    {
        WBFiredRemindersWindowController* fired = controller->firedRemindersWindowController();
        return fired ? fired->firedReminders().rowCount() : 0;
    }

    // The fake service and the program have a connection each, so the notices cross the bus as
    // they would between two processes. The buses stand before the objects made on them, and
    // `logLines` before the monitor whose callback appends to it.
    WBTestBus logindBus{QStringLiteral("fake-logind")};
    WBTestBus programBus{QStringLiteral("program")};
    WBFakeLogind logind{logindBus.bus(), 3000};
    QStringList logLines;
    WBSleepMonitor monitor{programBus.bus(), [this](const QString& line) { logLines << line; }};
};

} // namespace

TEST_F(WBRemindersSleepTest, TheLockIsHeldWhileAwakeAndAReminderDueDuringSleepFiresOnWake)
{
    const QDateTime due = now.addSecs(600);
    insertReminder(due, 0);
    ASSERT_TRUE(library->save());
    launchWithMonitor();
    // Suspending before the lock is taken would leave logind nothing to wait for, and the checks
    // on its release would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.sleepDelayLocks() == 1; }, 10000));
    ASSERT_EQ(armedDates(), QList<QDateTime>{due});

    // The computer sleeps across the due date and wakes 5 s after it.
    QObject::connect(&logind, &WBFakeLogind::PrepareForSleep, &logind, [&](bool sleeping) {
        // logind sends this signal with true before sleep and with false after waking. The clock
        // moves on the first, so it is already past the due date when the wake is handled.
        if (sleeping)
            now = due.addSecs(5);
    });
    logind.suspend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firedRows() == 1; }, 5000))
        << logind.events.join('\n').toStdString();
    EXPECT_TRUE(controller->scheduledReminders().isEmpty());
    // Sleep did not wait for the delay limit: the lock went before it.
    EXPECT_LT(logind.lastSleepWaitMs, 2000);
    EXPECT_TRUE(logind.events.contains(QStringLiteral("slept with 0 locks")));
    // Awake again, the lock is held again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return logind.sleepDelayLocks() == 1; }, 10000));
    EXPECT_TRUE(logLines.isEmpty());

    controller->applicationWillTerminate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return logind.sleepDelayLocks() == 0; }, 10000));
}

TEST_F(WBRemindersSleepTest, WokenTwoMinutesLateAOneShotReminderIsDroppedAndStaysUnfired)
{
    const QDateTime due = now.addSecs(600);
    insertReminder(due, 0);
    ASSERT_TRUE(library->save());
    launchWithMonitor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.sleepDelayLocks() == 1; }, 10000));
    QObject::connect(&logind, &WBFakeLogind::PrepareForSleep, &logind, [&](bool sleeping) {
        // 120 s late instead of the 5 s of the test above, which is too late for a reminder that
        // does not recur.
        if (sleeping)
            now = due.addSecs(120);
    });
    logind.suspend();
    // A dropped reminder leaves no row to wait for, so the wait is on the schedule becoming empty;
    // only then does a count of zero rows mean something.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->scheduledReminders().isEmpty(); }, 5000));
    EXPECT_EQ(firedRows(), 0);
}

TEST(WBRemindersSleepNotices, WithoutABusTheMonitorLogsOnceAndTheControllerGoesOn)
{
    WBTestHome home;
    auto library =
        WBMakeTestLibrary([](WBManagedObjectModel& model) { WBReminder::useEntityClass(model); });
    WBUserDefaults defaults{home.file(QStringLiteral("defaults.plist"))};
    WBRecordingWakePowerEvents wakeEvents;
    QStringList logLines;
    // A bus that is not there, as on a computer without a system bus.
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"),
                                                         QStringLiteral("none"));
    WBSleepMonitor monitor(none, [&](const QString& line) { logLines << line; });
    WBRemindersController::Collaborators collaborators{*library, defaults, wakeEvents};
    collaborators.sleepMonitor = &monitor;
    WBRemindersController controller(std::move(collaborators));
    controller.awakeFromNib();
    EXPECT_EQ(logLines.size(), 1);
    const QString take = home.file(QStringLiteral("take.mov"));
    QFile file(take);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("audio");
    file.close();
    // No clock was handed to this controller, so the date is taken from the real one.
    EXPECT_NE(controller.addReminderWithDateFromPathWithRecurDays(
                  QDateTime::currentDateTime().addDays(1), take, 10),
              nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.scheduledReminders().size() == 1; }));
    // Qt keeps a named connection until it is disconnected by that name.
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}
