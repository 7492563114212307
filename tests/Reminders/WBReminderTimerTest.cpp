// The reminders' real timers: never early, once, stopped for good, and far dates kept armed.

#include "WBReminderTimer.h"
#include "WBTimersDue.h"

#include <QDateTime>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(WBReminderTimer, FiresOnceAndNeverBeforeItsDate)
{
    for (int run = 0; run < 5; ++run) {
        auto timer = WBReminderTimer::defaultModeTimer();
        const QDateTime date = QDateTime::currentDateTime().addMSecs(150 + run * 20);
        QList<QDateTime> fired;
        timer->startAt(date, [&fired] { fired << QDateTime::currentDateTime(); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fired.isEmpty(); }, 5000));
        // A second firing would have been due by now.
        ASSERT_TRUE(WBWaitForTimersDue(100));
        ASSERT_EQ(fired.size(), 1);
        EXPECT_GE(fired.first(), date);
        EXPECT_LT(date.msecsTo(fired.first()), 500);
    }
}

TEST(WBReminderTimer, AStoppedOrFarTimerDoesNotFire)
{
    int fired = 0;
    auto stopped = WBReminderTimer::defaultModeTimer();
    stopped->startAt(QDateTime::currentDateTime().addMSecs(50), [&fired] { ++fired; });
    stopped->stop();
    // Forty days is beyond what one Qt timer interval holds.
    auto far = WBReminderTimer::defaultModeTimer();
    far->startAt(QDateTime::currentDateTime().addDays(40), [&fired] { ++fired; });
    // Past the stopped timer's date, and past any check the far one makes soon.
    ASSERT_TRUE(WBWaitForTimersDue(200));
    EXPECT_EQ(fired, 0);
    // A date in the past fires at the next pass.
    auto past = WBReminderTimer::defaultModeTimer();
    past->startAt(QDateTime::currentDateTime().addSecs(-5), [&fired] { ++fired; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 5000));
}

TEST(WBReminderTimer, WaitsForAModalDialogToClose)
{
    int fired = 0;
    auto timer = WBReminderTimer::defaultModeTimer();
    timer->startAt(QDateTime::currentDateTime().addMSecs(50), [&fired] { ++fired; });
    QDialog dialog;
    int firedInside = -1;
    QTimer::singleShot(300, &dialog, [&] {
        firedInside = fired;
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(firedInside, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 10000));
}
