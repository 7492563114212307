/*
 * Checks the arithmetic behind recurring dates: a decimal number that selects weekdays, the
 * conversion of a wall-clock reading to an instant, and the search for the next occurrence that
 * combines the two. Tables fix the expected answers, most of them in Berlin in 2024, where the
 * clock changes on 31 March and 27 October. A last test steps through two weeks around the spring
 * change and compares the search with the rules themselves. Expected instants near a clock change
 * are given in UTC, since a local reading there may be missing or ambiguous.
 */
#include "WBDateAdditions.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

const QTimeZone kBerlin("Europe/Berlin");
const QTimeZone kUtc = QTimeZone::utc();

// A Berlin wall-clock reading that exists exactly once.
QDateTime berlin(int month, int day, int hour, int minute, int second = 0, int ms = 0)
{
    const QDateTime date(QDate(2024, month, day), QTime(hour, minute, second, ms), kBerlin);
    // A non-fatal expectation, because the fatal ASSERT macros can't be used in a function that
    // returns a value.
    EXPECT_TRUE(date.isValid());
    return date;
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

std::string text(const QDateTime& date)
{
    // A std::string prints readably in a failure message.
    return date.toString(Qt::ISODateWithMs).toStdString();
}

} // namespace

TEST(WBDateAdditions, WeekdayFlagsReadTheDecimalDigitsSundayFirst)
{
    using Flags = std::array<bool, 7>;
    const bool o = true;
    const bool _ = false;
    // The units digit is Sunday, the tens digit Monday, and so on up to Saturday at 1000000, so
    // 111110 is Monday to Friday. INT_MAX is 2147483647, whose last seven digits 7483647 contain
    // no 0 and therefore select the whole week.
    const struct
    {
        int recurDays;
        Flags flags;
    } cases[] = {
        {0, {_, _, _, _, _, _, _}},
        {1, {o, _, _, _, _, _, _}},
        {10, {_, o, _, _, _, _, _}},
        {1000001, {o, _, _, _, _, _, o}},
        {111110, {_, o, o, o, o, o, _}},
        {1111111, {o, o, o, o, o, o, o}},
        // Any digit but 0 selects its weekday.
        {2000020, {_, o, _, _, _, _, o}},
        // Digits above the seventh are ignored.
        {10000000, {_, _, _, _, _, _, _}},
        {11000010, {_, o, _, _, _, _, o}},
        {INT_MAX, {o, o, o, o, o, o, o}},
        // Values below 1 select nothing, whatever their digits.
        {-10, {_, _, _, _, _, _, _}},
        {-1111111, {_, _, _, _, _, _, _}},
        {INT_MIN, {_, _, _, _, _, _, _}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WBDateAdditions::arrayFromRecurringDaysOfWeek(c.recurDays), c.flags)
            << c.recurDays;
        // selectsAWeekday must agree with the flags, including for values whose digits all lie
        // above the seventh.
        const bool any = std::find(c.flags.begin(), c.flags.end(), true) != c.flags.end();
        EXPECT_EQ(WBDateAdditions::selectsAWeekday(c.recurDays), any) << c.recurDays;
    }
}

// QDate::dayOfWeek runs from Monday as 1 to Sunday as 7. The numbering here starts with Sunday as
// 0, which matches the positions in the flags array.
TEST(WBDateAdditions, WeekdayCountsFromSunday)
{
    // 2024-06-09 is a Sunday.
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(WBDateAdditions::weekday(QDate(2024, 6, 9).addDays(day)), day);
}

TEST(WBDateAdditions, WallClockReadingsAcrossDaylightSavingChanges)
{
    const QTimeZone havana("America/Havana");
    const QTimeZone lordHowe("Australia/Lord_Howe");
    // A skipped reading moves to the end of the gap, whatever its minutes: 02:00, 02:30 and
    // 02:59:59 in Berlin all give 01:00 UTC. Shifting by the width of the gap would instead turn
    // 02:30 into 03:30.
    const struct
    {
        QDate date;
        QTime time;
        const QTimeZone* zone;
        QDateTime instant;
    } cases[] = {
        // Berlin springs forward at 02:00 CET to 03:00 CEST: the skipped hour gives 03:00 CEST.
        {QDate(2024, 3, 31), QTime(1, 59, 59), &kBerlin, utc(2024, 3, 31, 0, 59, 59)},
        {QDate(2024, 3, 31), QTime(2, 0), &kBerlin, utc(2024, 3, 31, 1, 0)},
        {QDate(2024, 3, 31), QTime(2, 30), &kBerlin, utc(2024, 3, 31, 1, 0)},
        {QDate(2024, 3, 31), QTime(2, 59, 59), &kBerlin, utc(2024, 3, 31, 1, 0)},
        {QDate(2024, 3, 31), QTime(3, 0), &kBerlin, utc(2024, 3, 31, 1, 0)},
        {QDate(2024, 3, 31), QTime(3, 30), &kBerlin, utc(2024, 3, 31, 1, 30)},
        // It falls back at 03:00 CEST to 02:00 CET: the repeated hour gives its first pass.
        {QDate(2024, 10, 27), QTime(1, 59, 59), &kBerlin, utc(2024, 10, 26, 23, 59, 59)},
        {QDate(2024, 10, 27), QTime(2, 0), &kBerlin, utc(2024, 10, 27, 0, 0)},
        {QDate(2024, 10, 27), QTime(2, 30), &kBerlin, utc(2024, 10, 27, 0, 30)},
        {QDate(2024, 10, 27), QTime(2, 59, 59), &kBerlin, utc(2024, 10, 27, 0, 59, 59)},
        {QDate(2024, 10, 27), QTime(3, 0), &kBerlin, utc(2024, 10, 27, 2, 0)},
        // Havana skips midnight: the day begins at 01:00.
        {QDate(2024, 3, 10), QTime(0, 0), &havana, utc(2024, 3, 10, 5, 0)},
        {QDate(2024, 3, 10), QTime(0, 40), &havana, utc(2024, 3, 10, 5, 0)},
        // Lord Howe moves by half an hour, from 02:00 to 02:30.
        {QDate(2024, 10, 6), QTime(2, 15), &lordHowe, utc(2024, 10, 5, 15, 30)},
        {QDate(2024, 4, 7), QTime(1, 45), &lordHowe, utc(2024, 4, 6, 14, 45)},
        // A zone without changes.
        {QDate(2024, 3, 31), QTime(2, 30), &kUtc, utc(2024, 3, 31, 2, 30)},
    };
    for (const auto& c : cases) {
        // A system without data for a zone yields an invalid QTimeZone, and the comparisons below
        // would then fail for a misleading reason.
        ASSERT_TRUE(c.zone->isValid());
        const QDateTime got = WBDateAdditions::dateFromWallClock(c.date, c.time, *c.zone);
        EXPECT_EQ(got, c.instant) << c.date.toString(Qt::ISODate).toStdString() << " "
                                  << c.time.toString().toStdString() << " " << text(got);
        // Comparing two QDateTime values compares instants and ignores their zones, so the zone
        // needs its own check.
        EXPECT_EQ(got.timeZone(), *c.zone);
    }
    // An invalid date or time gives an invalid result, not a made-up instant.
    EXPECT_FALSE(WBDateAdditions::dateFromWallClock(QDate(), QTime(8, 0), kBerlin).isValid());
    EXPECT_FALSE(WBDateAdditions::dateFromWallClock(QDate(2024, 1, 1), QTime(), kBerlin).isValid());
}

// The recurrence table over Berlin in 2024. The occurrence keeps the stored date's wall-clock
// time: a daily 08:00 set in winter rings at 08:00 in summer too.
TEST(WBDateAdditions, NextRecurringDateKeepsTheWallClockTime)
{
    const QDateTime mondayMorning = berlin(6, 3, 8, 0);
    // An occurrence exactly at now still counts, while one millisecond later the next day is due.
    // Adding whole days to the stored instant would go wrong across seasons: 08:00 in January is
    // 07:00 UTC, which reads as 09:00 in July. Near midnight it would even change the weekday, as
    // Sunday 23:45 in winter corresponds to Monday 00:45 in summer.
    const struct
    {
        const char* name;
        QDateTime date;
        int recurDays;
        QDateTime now;
        QDateTime expected;
    } cases[] = {
        {"daily, before the time", mondayMorning, 1111111, berlin(6, 10, 7, 59),
         berlin(6, 10, 8, 0)},
        {"daily, after the time", mondayMorning, 1111111, berlin(6, 10, 8, 1), berlin(6, 11, 8, 0)},
        {"daily, at the time exactly", mondayMorning, 1111111, berlin(6, 10, 8, 0),
         berlin(6, 10, 8, 0)},
        {"daily, a moment after", mondayMorning, 1111111, berlin(6, 10, 8, 0, 0, 1),
         berlin(6, 11, 8, 0)},
        {"Mondays, on Monday after the time", mondayMorning, 10, berlin(6, 10, 9, 0),
         berlin(6, 17, 8, 0)},
        {"Mondays, on the Sunday before", mondayMorning, 10, berlin(6, 9, 12, 0),
         berlin(6, 10, 8, 0)},
        {"weekends, on Friday", mondayMorning, 1000001, berlin(6, 14, 12, 0), berlin(6, 15, 8, 0)},
        {"weekdays, on Saturday", mondayMorning, 111110, berlin(6, 15, 12, 0), berlin(6, 17, 8, 0)},
        {"set in winter, asked in summer", berlin(1, 15, 8, 0), 1111111, berlin(7, 2, 7, 30),
         berlin(7, 2, 8, 0)},
        {"set in summer, asked in winter", berlin(7, 15, 8, 0), 1111111, berlin(12, 2, 7, 30),
         berlin(12, 2, 8, 0)},
        {"Sunday night from winter, asked Monday just after midnight", berlin(1, 7, 23, 45), 1,
         berlin(7, 8, 0, 30), berlin(7, 14, 23, 45)},
        {"Monday night from winter, asked Monday noon", berlin(1, 8, 23, 30), 10,
         berlin(7, 8, 12, 0), berlin(7, 8, 23, 30)},
        {"a time the spring change skips rings when the gap ends", berlin(1, 7, 2, 30), 1111111,
         berlin(3, 31, 1, 0), utc(2024, 3, 31, 1, 0)},
        {"the day after the spring change has it again", berlin(1, 7, 2, 30), 1111111,
         berlin(3, 31, 4, 0), berlin(4, 1, 2, 30)},
        {"a time the autumn change repeats rings at its first pass", berlin(7, 7, 2, 30), 1111111,
         berlin(10, 27, 1, 0), utc(2024, 10, 27, 0, 30)},
        {"and not again at its second pass", berlin(7, 7, 2, 30), 1111111, utc(2024, 10, 27, 0, 45),
         berlin(10, 28, 2, 30)},
        {"fractions of a second are dropped", berlin(6, 3, 8, 0, 0, 750), 10, berlin(6, 9, 12, 0),
         berlin(6, 10, 8, 0)},
        {"now given in another zone", mondayMorning, 1111111, utc(2024, 6, 10, 5, 59),
         berlin(6, 10, 8, 0)},
    };
    for (const auto& c : cases) {
        const QDateTime got =
            WBDateAdditions::nextRecurringDate(c.date, c.recurDays, c.now, kBerlin);
        EXPECT_EQ(got, c.expected) << c.name << ": " << text(got);
        // The stored date may carry milliseconds, as the row with 750 does, but an occurrence
        // falls on the whole second.
        EXPECT_EQ(got.time().msec(), 0) << c.name;
        EXPECT_EQ(got.timeZone(), kBerlin) << c.name;
    }
}

TEST(WBDateAdditions, AWeekdaySetThatSelectsNothingIsOneShot)
{
    // The stored date lies months before now and has milliseconds. Both must come back untouched,
    // as no search takes place when no weekday is selected.
    const QDateTime longAgo = berlin(1, 8, 23, 30, 12, 345);
    const QDateTime now = berlin(7, 8, 12, 0);
    // The last three values have nonzero digits only above the seventh, so they select nothing
    // although they are positive.
    for (int recurDays : {0, -1, -10, -1111111, INT_MIN, 10000000, 100000000, 2000000000}) {
        EXPECT_EQ(WBDateAdditions::nextRecurringDate(longAgo, recurDays, now, kBerlin), longAgo)
            << recurDays;
    }
}

// For every single weekday, every damaged value that still selects weekdays and a now at each
// hour of a fortnight, the answer is the first selected time at or after now, within a week.
TEST(WBDateAdditions, TheSearchEndsWithinSevenDays)
{
    const QDateTime date = berlin(1, 10, 9, 15);
    QList<int> sets;
    // The powers 1, 10, 100 up to 1000000 select one weekday each. The final multiplication gives
    // 10000000, which still fits an int.
    for (int day = 0, power = 1; day < 7; ++day, power *= 10)
        sets << power;
    // 99 selects Sunday and Monday, as digits other than 1 count too.
    sets << 2000020 << 11000010 << 99 << INT_MAX;
    for (int recurDays : sets) {
        const std::array<bool, 7> flags = WBDateAdditions::arrayFromRecurringDaysOfWeek(recurDays);
        // addSecs moves by real hours, so the fortnight has 335 steps, not 336: the spring change
        // on 31 March takes one hour away.
        for (QDateTime now = berlin(3, 24, 0, 30); now < berlin(4, 7, 0, 30);
             now = now.addSecs(3600)) {
            const QDateTime got = WBDateAdditions::nextRecurringDate(date, recurDays, now, kBerlin);
            ASSERT_GE(got, now) << recurDays << " " << text(now);
            // A full week is needed when a single weekday is selected and its time has just
            // passed: on a Sunday at 09:30, the next Sunday at 09:15 is the answer.
            ASSERT_LE(got, now.addDays(7)) << recurDays << " " << text(now);
            ASSERT_TRUE(flags[std::size_t(WBDateAdditions::weekday(got.date()))]) << recurDays;
            // 09:15 exists once on each of these days, so no gap or repeated hour can alter the
            // time.
            ASSERT_EQ(got.time(), QTime(9, 15)) << recurDays << " " << text(got);
            // Nothing selected lies between now and the answer.
            for (QDate day = now.date(); day < got.date(); day = day.addDays(1)) {
                // A selected day before the answer is allowed only if its 09:15 had already
                // passed, which can happen on the day of now.
                const QDateTime earlier =
                    WBDateAdditions::dateFromWallClock(day, QTime(9, 15), kBerlin);
                ASSERT_FALSE(flags[std::size_t(WBDateAdditions::weekday(day))] && earlier >= now)
                    << recurDays << " " << text(now) << " skips " << text(earlier);
            }
        }
    }
}
