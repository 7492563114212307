#pragma once

#include <QDateTime>

#include <functional>
#include <memory>

// The timer of one armed reminder: fires once at its date, in the default mode only (a modal
// dialog or an open menu holds it back until it closes). Destroying it stops it.
class WBReminderTimer
{
public:
    using Factory = std::function<std::unique_ptr<WBReminderTimer>()>;

    virtual ~WBReminderTimer() = default;
    // Arms the timer; a date not in the future fires at the next event pass.
    virtual void startAt(const QDateTime& date, std::function<void()> fire) = 0;
    virtual void stop() = 0;

    // Precise timers on the wall clock, long waits cut into steps (WBDefaultModeTimer).
    static std::unique_ptr<WBReminderTimer> defaultModeTimer();
};
