#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

// Waits until the timers of this thread that are due within the milliseconds have fired, and
// what they started in turn has run: a timer due a little after them fires after them, as
// timers fire in the order they come due. Events posted before the call are delivered first,
// so that the timers they start count too.
inline bool WBWaitForTimersDue(int milliseconds)
{
    QCoreApplication::sendPostedEvents();
    bool fired = false;
    QTimer::singleShot(milliseconds + milliseconds / 2 + 10, Qt::PreciseTimer,
                       [&fired] { fired = true; });
    if (!QTest::qWaitFor([&fired] { return fired; }, 30000))
        return false;
    QCoreApplication::sendPostedEvents();
    return true;
}
