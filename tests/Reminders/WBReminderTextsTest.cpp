/*
 * Checks the texts shown for a reminder: its weekday line, its day-and-time line and the line for
 * the time it fired. A WBReminderTexts is built with a fixed zone and locale, so the results do
 * not depend on the machine. "Now" is passed in with each date, and tables pair the inputs with
 * the exact text expected.
 */
#include "WBReminderTexts.h"

#include <gtest/gtest.h>

namespace {

const QTimeZone kBerlin("Europe/Berlin");

QDateTime berlin(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute), kBerlin);
}

QDateTime utc(int month, int day, int hour, int minute)
{
    // Gives instants that carry another zone than the texts' own, to show that the conversion
    // happens inside.
    return QDateTime(QDate(2024, month, day), QTime(hour, minute), QTimeZone::utc());
}

// ICU puts a narrow no-break space before AM and PM.
QString english(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

TEST(WBReminderTexts, WeekdaysAreNamedSundayFirst)
{
    const WBReminderTexts texts(kBerlin, QStringLiteral("en_US"));
    // The ones digit is Sunday and the millions digit Saturday, and a digit other than 0 selects
    // its day: 2000020 reads like 1000010. Digits beyond the seventh are ignored, so 11000010 also
    // gives Mon and Sat, while 10000000 selects nothing.
    const struct
    {
        int recurDays;
        const char* text;
    } cases[] = {
        {1111111, "Everyday"},
        {1111110, "Every Mon, Tue, Wed, Thu, Fri, Sat"},
        {1000001, "Every Sun, Sat"},
        {101010, "Every Mon, Wed, Fri"},
        {1, "Every Sun"},
        {2000020, "Every Mon, Sat"},
        {11000010, "Every Mon, Sat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts.recurringDaysOfWeek(c.recurDays), QString::fromLatin1(c.text))
            << c.recurDays;
    // One-shot values, damaged ones included, have no weekday line.
    for (int recurDays : {0, -1, -1111111, 10000000})
        EXPECT_TRUE(texts.recurringDaysOfWeek(recurDays).isNull()) << recurDays;
}

TEST(WBReminderTexts, WeekdayNamesFollowTheLocale)
{
    const WBReminderTexts texts(kBerlin, QStringLiteral("de_DE"));
    // Only the day names come from the locale; the word "Every" stays English.
    EXPECT_EQ(texts.recurringDaysOfWeek(1000001), QStringLiteral("Every So., Sa."));
}

// Day words compare calendar days in the zone, also on the 23- and 25-hour days.
TEST(WBReminderTexts, DayWordsCompareCalendarDaysAcrossBothChanges)
{
    const WBReminderTexts texts(kBerlin, QStringLiteral("en_US"));
    // Elapsed hours would mislead here. From 00:30 on October 27 to 00:10 the next day is 24 h 40
    // min, yet it is "Tomorrow"; from 00:10 on October 26 to 23:30 on October 27 is 48 h 20 min,
    // yet it is "Yesterday".
    const struct
    {
        QDateTime now;
        QDateTime date;
        const char16_t* text;
    } cases[] = {
        {berlin(3, 30, 23, 30), berlin(3, 31, 9, 0), u"Tomorrow, 9:00\u202FAM"},
        {berlin(3, 30, 23, 30), berlin(4, 1, 0, 10), u"Monday, April 1, 2024 at 12:10\u202FAM"},
        {berlin(3, 31, 0, 30), berlin(3, 31, 23, 59), u"Today, 11:59\u202FPM"},
        {berlin(4, 1, 0, 30), berlin(3, 31, 23, 50), u"Yesterday, 11:50\u202FPM"},
        {berlin(4, 1, 0, 30), berlin(3, 30, 23, 50), u"Saturday, March 30, 2024 at 11:50\u202FPM"},
        {berlin(10, 27, 0, 30), berlin(10, 28, 0, 10), u"Tomorrow, 12:10\u202FAM"},
        {berlin(10, 27, 23, 30), berlin(10, 26, 0, 10), u"Yesterday, 12:10\u202FAM"},
        {berlin(10, 27, 23, 30), berlin(10, 27, 0, 5), u"Today, 12:05\u202FAM"},
        {berlin(10, 27, 0, 30), berlin(10, 29, 15, 15),
         u"Tuesday, October 29, 2024 at 3:15\u202FPM"},
        // Both instants are read in the zone, whatever zone they carry: 23:30 UTC on March 30
        // is already March 31 in Berlin.
        {utc(3, 30, 23, 30), utc(3, 31, 8, 0), u"Today, 10:00\u202FAM"},
        {utc(3, 30, 23, 30), utc(3, 30, 22, 0), u"Yesterday, 11:00\u202FPM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts.dateString(c.date, c.now), english(c.text))
            << c.now.toString(Qt::ISODate).toStdString() << " "
            << c.date.toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(texts.dateString(QDateTime(), berlin(1, 1, 0, 0)).isEmpty());
}

TEST(WBReminderTexts, FiredDateIsTheShortTime)
{
    const WBReminderTexts texts(kBerlin, QStringLiteral("en_US"));
    EXPECT_EQ(texts.firedDateString(berlin(7, 4, 15, 15)), english(u"It's 3:15\u202FPM"));
    // In July Berlin is two hours ahead of UTC, so 13:15 UTC gives the same text as 15:15 local
    // time.
    EXPECT_EQ(texts.firedDateString(utc(7, 4, 13, 15)), english(u"It's 3:15\u202FPM"));
    EXPECT_TRUE(texts.firedDateString(QDateTime()).isEmpty());
}
