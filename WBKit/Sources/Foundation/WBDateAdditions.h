#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <array>
#include <functional>

// Date helpers of the kit: weekday sets in the reminders' decimal-digit encoding, the next
// occurrence of a weekly time, and wall-clock times read across daylight-saving changes.
namespace WBDateAdditions {

// Where "now" comes from; tests hand in a fixed one.
using Clock = std::function<QDateTime()>;
Clock systemClock();

// The weekday of a date, 0 = Sunday to 6 = Saturday.
int weekday(QDate date);

// The seven weekday flags of a recurDays value, Sunday first: flag i is set when the decimal
// digit worth 10^i is not zero. A value below 1 sets none; digits above the seventh are ignored.
std::array<bool, 7> arrayFromRecurringDaysOfWeek(int recurDays);

// True when recurDays sets at least one weekday flag; every other value means one-shot.
bool selectsAWeekday(int recurDays);

// The instant at which the wall clock of zone reads date and time. A reading the clock passes
// twice (when it is set back) gives the first pass; a reading it skips (when it is set forward)
// gives the first valid instant after it, the end of the skipped hour.
QDateTime dateFromWallClock(QDate date, QTime time, const QTimeZone& zone);

// The first instant at or after now at which the wall clock of zone shows date's time of day
// (whole seconds) on a weekday that recurDays selects; date itself when it selects none. The
// search looks at most seven days ahead. The result is in zone.
QDateTime nextRecurringDate(const QDateTime& date, int recurDays, const QDateTime& now,
                            const QTimeZone& zone);
// The same from the current time in the system time zone.
QDateTime nextRecurringDate(const QDateTime& date, int recurDays);

} // namespace WBDateAdditions
