#pragma once

#include <QDateTime>

// What the reminders controller asks of the wake-helper client: a wake event at the date a
// reminder is armed for, the cancel of the one at such a date, and the cancel of all of the
// program's. The client decides whether an event is placed and reports its own failures.
class WBWakePowerEvents
{
public:
    virtual ~WBWakePowerEvents() = default;

    virtual void addWakePowerEventAt(const QDateTime& date) = 0;
    virtual void removeWakePowerEventAt(const QDateTime& date) = 0;
    virtual void removeAllWakePowerEvents() = 0;
};
