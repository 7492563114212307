/*
 * Holds a point in time for a clock and changes it by text, by hour and minute, or by the angle of
 * the hour hand. The changes end in setTime, which drops invalid and equal times and emits
 * timeChanged for the rest. Hours and minutes are added to the wall-clock reading, and atWallClock
 * then finds that reading in the zone of the held time, so a step past midnight carries into the
 * date.
 */
#include "ClockCell.h"

#include "WBProgrammingError.h"

#include <QLocale>

#include <cmath>

namespace {

// The instant at which the wall clock of model's zone reads date and time, kept in model's
// kind of time (UTC, offset or zone).
QDateTime atWallClock(const QDateTime& model, QDate date, QTime time)
{
    const QDateTime instant = WBDateAdditions::dateFromWallClock(date, time, model.timeZone());
    switch (model.timeSpec()) {
    case Qt::LocalTime:
        return instant.toLocalTime();
    case Qt::UTC:
        return instant.toUTC();
    case Qt::OffsetFromUTC:
        return instant.toOffsetFromUtc(model.offsetFromUtc());
    case Qt::TimeZone:
        break;
    }
    return instant;
}

// Dial hour and minute of an angle of the hour hand.
void splitAngle(double degrees, int* hour, int* minute)
{
    *hour = int(degrees / 30.0);
    *minute = int((degrees - 30.0 * *hour) / 30.0 * 60.0);
}

} // namespace

// mTime is filled by calling mClock, so mClock has to be declared before mTime in the class.
ClockCell::ClockCell(WBDateAdditions::Clock clock, QObject* parent)
    : QObject(parent), mClock(std::move(clock)), mTime(mClock())
{
}

void ClockCell::setTime(const QDateTime& time)
{
    // QDateTime compares instants, so the same moment given in another zone counts as no change.
    if (!time.isValid() || time == mTime)
        return;
    mTime = time;
    emit timeChanged(mTime);
}

void ClockCell::setObjectValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        setTime(value.toDateTime());
        return;
    case QMetaType::QString:
        setStringValue(value.toString());
        return;
    default:
        break;
    }
    const QString object = value.isValid() ? QString::fromLatin1(value.typeName()) +
                                                 QLatin1Char(' ') + value.toString()
                                           : QStringLiteral("(null)");
    throw WBProgrammingError(
        QStringLiteral("%1 Invalid object %2").arg(QStringLiteral("setObjectValue:"), object));
}

QString ClockCell::stringValue() const
{
    return QLocale::c().toString(mTime.time(), QStringLiteral("hh:mm AP"));
}

void ClockCell::setStringValue(const QString& string)
{
    // The C locale keeps AM and PM the same on every system. Text that does not parse is ignored,
    // unlike an object of a wrong type, which makes setObjectValue throw.
    const QTime read = QLocale::c().toTime(string.trimmed(), QStringLiteral("h:mm AP"));
    if (read.isValid())
        setTime(atWallClock(mTime, mTime.date(), read));
}

void ClockCell::setTimeToNow()
{
    setTime(mClock());
}

void ClockCell::incrementHourAndMinute(int hours, int minutes)
{
    // Arithmetic on the wall-clock reading, which is then found in the time's zone.
    const QTime shown = mTime.time();
    // The sum is made in UTC, which has no daylight-saving jumps. Seconds are dropped: 23:30:42
    // plus 45 minutes gives 00:15:00 on the next day.
    const QDateTime reading(mTime.date(), QTime(shown.hour(), shown.minute()), QTimeZone::utc());
    const QDateTime moved = reading.addSecs(qint64(hours) * 3600 + qint64(minutes) * 60);
    setTime(atWallClock(mTime, moved.date(), moved.time()));
}

void ClockCell::setHourAndMinute(int hour, int minute)
{
    const QTime shown = mTime.time();
    // A negative minute keeps the current one. Hours outside 0 to 23 carry into the date: hour 24
    // at 22:10 adds two hours and gives 00:10 on the next day.
    incrementHourAndMinute(hour - shown.hour(), minute < 0 ? 0 : minute - shown.minute());
}

void ClockCell::takeHourValueFrom(int hour)
{
    setHourAndMinute(hour, mTime.time().minute());
}

void ClockCell::takeMinuteValueFrom(int minute)
{
    setHourAndMinute(mTime.time().hour(), minute);
}

void ClockCell::toggleAmPm()
{
    incrementHourAndMinute(12, 0);
}

void ClockCell::setHourHandByAngleFromNorth(double degrees)
{
    if (!std::isfinite(degrees))
        return;
    int hour = 0;
    int minute = 0;
    splitAngle(degrees, &hour, &minute);
    // The dial covers twelve hours, so the current half of the day is kept: 45 degrees is 1:30 in
    // the morning and 13:30 in the afternoon.
    if (mTime.time().hour() >= 12)
        hour += 12;
    setHourAndMinute(hour, minute);
}

void ClockCell::setHourHandByAngleFromNorthPreviousAngle(double degrees, double previousDegrees)
{
    if (!std::isfinite(degrees))
        return;
    int hour = 0;
    int minute = 0;
    splitAngle(degrees, &hour, &minute);
    // Rounds down to whole five minutes, so the hand moves in steps while it is dragged.
    minute -= minute % 5;
    if (mTime.time().hour() >= 12)
        hour += 12;
    // A previous angle of -1 means there is none. Otherwise a jump between the last and first
    // quarter is a pass over the top: at 23:30, going from 345 to 15 degrees gives hour 24, so
    // 00:30 on the next day. Going back from 15 to 345 at 00:30 gives hour -1, so 23:30 on the day
    // before.
    if (previousDegrees != -1.0) {
        if (degrees <= 90.0 && previousDegrees > 270.0)
            hour += 12;
        else if (degrees > 270.0 && previousDegrees <= 90.0)
            hour -= 12;
    }
    setHourAndMinute(hour, minute);
}

void ClockCell::setHourHandByIncrementingAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return;
    int hours = 0;
    int minutes = 0;
    // Negative angles work because the conversion truncates towards zero: -45 degrees gives -1
    // hour and -30 minutes.
    splitAngle(degrees, &hours, &minutes);
    incrementHourAndMinute(hours, minutes);
}

void ClockCell::moveLeft(bool shift)
{
    incrementHourAndMinute(0, shift ? -15 : -1);
}

void ClockCell::moveRight(bool shift)
{
    incrementHourAndMinute(0, shift ? 15 : 1);
}

bool ClockCell::isDaytime() const
{
    const int hour = mTime.time().hour();
    return hour >= 6 && hour < 18;
}
