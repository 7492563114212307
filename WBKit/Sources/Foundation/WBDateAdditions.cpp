/*
 * Turns calendar readings in a time zone into instants and finds when a weekly event next falls
 * due. The weekly search decodes the digit-coded weekdays, takes the time of day from the given
 * date and tries the days from today onward, asking dateFromWallClock for each instant. That
 * function tests candidate UTC offsets itself, so that repeated and skipped readings have a
 * defined answer.
 */
#include "WBDateAdditions.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace WBDateAdditions {

Clock systemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}

int weekday(QDate date)
{
    // Qt counts Monday as 1 to Sunday as 7; the remainder moves Sunday to 0 and leaves the others.
    return date.dayOfWeek() % 7;
}

std::array<bool, 7> arrayFromRecurringDaysOfWeek(int recurDays)
{
    std::array<bool, 7> flags{};
    if (recurDays < 1)
        return flags;
    int power = 1;
    for (bool& flag : flags) {
        // 1000001 sets flags 0 and 6, Sunday and Saturday.
        flag = (recurDays / power) % 10 != 0;
        power *= 10;
    }
    return flags;
}

bool selectsAWeekday(int recurDays)
{
    const std::array<bool, 7> flags = arrayFromRecurringDaysOfWeek(recurDays);
    return std::find(flags.begin(), flags.end(), true) != flags.end();
}

QDateTime dateFromWallClock(QDate date, QTime time, const QTimeZone& zone)
{
    if (!date.isValid() || !time.isValid() || !zone.isValid())
        return QDateTime();
    // The reading taken as if it were UTC: the instant it stands for is that minus the offset
    // in effect then. Any offset in force within two days of it is a candidate.
    const QDateTime reading(date, time, QTimeZone::utc());
    const qint64 readingMs = reading.toMSecsSinceEpoch();
    const QDateTime from = reading.addDays(-2);
    const QDateTime to = reading.addDays(2);
    const QTimeZone::OffsetDataList transitions =
        zone.hasTransitions() ? zone.transitions(from, to) : QTimeZone::OffsetDataList();
    auto offsetAt = [&zone](qint64 ms) {
        return zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
    };
    QList<int> offsets{zone.offsetFromUtc(from), zone.offsetFromUtc(to)};
    for (const QTimeZone::OffsetData& transition : transitions) {
        offsets << transition.offsetFromUtc;
        // The offset in force one millisecond before the change, so both sides of each transition
        // are candidates.
        offsets << offsetAt(transition.atUtc.toMSecsSinceEpoch() - 1);
    }
    std::optional<qint64> first;
    for (int offset : offsets) {
        const qint64 instant = readingMs - qint64(offset) * 1000;
        // A candidate counts only if the zone really has that offset at the resulting instant.
        // When clocks go back from UTC+2 to UTC+1 at 01:00 UTC, the reading 02:30 fits both 00:30
        // and 01:30 UTC, and the earlier wins.
        if (offsetAt(instant) == offset && (!first || instant < *first))
            first = instant;
    }
    if (first)
        return QDateTime::fromMSecsSinceEpoch(*first, zone);
    // No offset gives this reading: it lies in a gap, which ends at the transition that
    // opened it.
    for (const QTimeZone::OffsetData& transition : transitions) {
        const qint64 at = transition.atUtc.toMSecsSinceEpoch();
        const int before = offsetAt(at - 1);
        // Going forward from UTC+1 to UTC+2 at 01:00 UTC skips the readings from 02:00 up to
        // 03:00. A reading of 02:30 lies between those bounds and gives 01:00 UTC, which the clock
        // shows as 03:00.
        if (transition.offsetFromUtc > before && readingMs >= at + qint64(before) * 1000 &&
            readingMs < at + qint64(transition.offsetFromUtc) * 1000)
            return QDateTime::fromMSecsSinceEpoch(at, zone);
    }
    return QDateTime(date, time, zone);
}

QDateTime nextRecurringDate(const QDateTime& date, int recurDays, const QDateTime& now,
                            const QTimeZone& zone)
{
    const std::array<bool, 7> flags = arrayFromRecurringDaysOfWeek(recurDays);
    if (!selectsAWeekday(recurDays))
        return date;
    const QTime local = date.toTimeZone(zone).time();
    // Drops the milliseconds, so results fall on whole seconds.
    const QTime clock(local.hour(), local.minute(), local.second());
    const QDate today = now.toTimeZone(zone).date();
    for (int day = 0; day < 7; ++day) {
        const QDate candidateDay = today.addDays(day);
        if (!flags[std::size_t(weekday(candidateDay))])
            continue;
        const QDateTime candidate = dateFromWallClock(candidateDay, clock, zone);
        // An occurrence exactly at now still counts; one earlier today is passed over for the next
        // selected day.
        if (candidate >= now)
            return candidate;
    }
    // Only today's weekday is selected and today's time has passed: a week from today.
    return dateFromWallClock(today.addDays(7), clock, zone);
}

QDateTime nextRecurringDate(const QDateTime& date, int recurDays)
{
    return nextRecurringDate(date, recurDays, QDateTime::currentDateTime(),
                             QTimeZone::systemTimeZone());
}

} // namespace WBDateAdditions
