#pragma once

#include "WBDateAdditions.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>

// The date and time an analog clock shows, and the edits that move it: every edit moves the
// full date by whole hours and minutes on the wall clock of the time's own zone and leaves the
// seconds at 0, so that passing 12 o'clock changes between morning and afternoon and passing
// midnight changes the day.
class ClockCell : public QObject
{
    Q_OBJECT

public:
    // The time starts as the clock's now.
    explicit ClockCell(WBDateAdditions::Clock clock = WBDateAdditions::systemClock(),
                       QObject* parent = nullptr);

    QDateTime time() const { return mTime; }
    // Ignores an invalid time and one equal to the current time; otherwise emits timeChanged.
    void setTime(const QDateTime& time);

    // The time; a QDateTime sets it, a string is read as the string value, anything else is a
    // programming error.
    QVariant objectValue() const { return mTime; }
    void setObjectValue(const QVariant& value);
    // The time as "02:07 PM". Setting it reads that form and keeps the day; text that is not in
    // it changes nothing.
    QString stringValue() const;
    void setStringValue(const QString& string);

    void setTimeToNow();
    void incrementHourAndMinute(int hours, int minutes);
    // Moves to hour and minute of the same day; an hour outside 0 to 23 reaches into the day
    // before or after (-1 is 23:00 of the day before), a negative minute keeps the minute.
    void setHourAndMinute(int hour, int minute);
    void takeHourValueFrom(int hour);
    void takeMinuteValueFrom(int minute);
    void toggleAmPm();

    // The hour hand set to degrees clockwise from 12 o'clock, in the half of the day of the
    // time, to the exact minute.
    void setHourHandByAngleFromNorth(double degrees);
    // The same to a multiple of 5 minutes, for the steps of a drag: previousDegrees is the
    // angle of the step before (-1 for the first), and passing 12 o'clock changes the half of
    // the day.
    void setHourHandByAngleFromNorthPreviousAngle(double degrees, double previousDegrees);
    // Moves the time by an angle of the hour hand, read as hours and minutes.
    void setHourHandByIncrementingAngle(double degrees);

    // One minute back or forward, 15 with Shift.
    void moveLeft(bool shift);
    void moveRight(bool shift);

    // From 06:00 to 17:59.
    bool isDaytime() const;

signals:
    void timeChanged(const QDateTime& time);

private:
    WBDateAdditions::Clock mClock;
    QDateTime mTime;
};
