/*
 * Runs a single-shot timer under a real event loop and counts its timeout signals with a
 * QSignalSpy. The cases cover one firing and no second, a modal dialog that holds the firing back,
 * a stop before the date, and a date weeks ahead that is kept and never waited for.
 */
#include "WBDefaultModeTimer.h"
#include "WBTimersDue.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(WBDefaultModeTimer, FiresOnceAfterTheInterval)
{
    WBDefaultModeTimer timer;
    QSignalSpy spy(&timer, &WBDefaultModeTimer::timeout);
    QElapsedTimer clock;
    clock.start();
    timer.start(100);
    EXPECT_TRUE(timer.isActive());
    ASSERT_TRUE(spy.wait(2000));
    EXPECT_GE(clock.elapsed(), 99);
    EXPECT_FALSE(timer.isActive());
    // A second firing would have been due by now.
    ASSERT_TRUE(WBWaitForTimersDue(150));
    EXPECT_EQ(spy.count(), 1);
}

TEST(WBDefaultModeTimer, WaitsWhileAModalDialogIsOpen)
{
    WBDefaultModeTimer timer;
    QSignalSpy spy(&timer, &WBDefaultModeTimer::timeout);
    timer.start(50);

    QDialog dialog;
    // Starts as true, so the check below fails if the dialog closes without the single shot having
    // run.
    bool firedInsideDialog = true;
    QTimer::singleShot(400, &dialog, [&] {
        firedInsideDialog = spy.count() > 0;
        dialog.accept();
    });
    dialog.exec();
    EXPECT_FALSE(firedInsideDialog);
    // The firing may already be counted when exec() returns, and wait() sees just the signals that
    // come after its call, so the count is looked at first.
    ASSERT_TRUE(spy.count() == 1 || spy.wait(1000));
}

TEST(WBDefaultModeTimer, StoppedTimerDoesNotFire)
{
    WBDefaultModeTimer timer;
    QSignalSpy spy(&timer, &WBDefaultModeTimer::timeout);
    timer.start(30);
    timer.stop();
    // Past the date it had.
    ASSERT_TRUE(WBWaitForTimersDue(100));
    EXPECT_EQ(spy.count(), 0);
}

TEST(WBDefaultModeTimer, FarFireDateIsKept)
{
    WBDefaultModeTimer timer;
    // 40 days are 3,456,000,000 ms, more than a signed 32-bit millisecond count holds
    // (2,147,483,647, about 24.8 days).
    const QDateTime far = QDateTime::currentDateTimeUtc().addDays(40);
    timer.startAt(far);
    EXPECT_EQ(timer.fireDate(), far);
    EXPECT_TRUE(timer.isActive());
}
