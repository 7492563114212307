/*
 * Checks the conversion between dates and percent-escape patterns, first on WBPercentDateFormat
 * and then through three user formatters that take such patterns. The helpers formatted and parsed
 * build a new format object per call, so a table row needs just a pattern and a text. Cases that
 * depend on the C library's locale run under CTimeLocale, which pins the formats they expect. The
 * last test also writes to the shared user defaults, so it clears its three keys both before and
 * after its checks.
 */
#include "WBPercentDateFormat.h"
#include "WBUserDefaults.h"
#include "WBUserLongDateTimeFormatter.h"
#include "WBUserShortDateFormatter.h"
#include "WBUserShortDateTimeFormatter.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
// A Friday and day 352 of its year, with a different value in hour, minute, second and
// millisecond, so that swapped fields show up in the text.
const QDateTime kMorning(QDate(2026, 12, 18), QTime(9, 30, 12, 123), QTimeZone::utc());

// The format takes its zone from the date itself, so %H and %z show the date's own wall clock and
// offset.
QString formatted(const char* format, const QDateTime& date = kMorning)
{
    return WBPercentDateFormat(QString::fromLatin1(format), kEnglish, date.timeZone())
        .stringFromDate(date);
}

// An empty optional means the text was refused. The zone is UTC, which a text without %z is read
// in.
std::optional<QDateTime> parsed(const char* format, const char* text)
{
    return WBPercentDateFormat(QString::fromLatin1(format), kEnglish, QTimeZone::utc())
        .dateFromString(QString::fromLatin1(text));
}

// Keeps the C locale's time formats for one test.
class CTimeLocale
{
public:
    // The name returned by setlocale lives in storage that the next setlocale call may overwrite.
    // The initializer therefore copies it into mSaved before the body switches to "C".
    CTimeLocale() : mSaved(std::setlocale(LC_TIME, nullptr)) { std::setlocale(LC_TIME, "C"); }
    ~CTimeLocale() { std::setlocale(LC_TIME, mSaved.constData()); }

private:
    QByteArray mSaved;
};

} // namespace

TEST(WBPercentDateFormat, FormatsEveryEscape)
{
    // %F stands for milliseconds here and %w counts from Sunday as 0, which makes Friday 5. An
    // unknown escape such as %q and a lone % at the end come out unchanged.
    const struct
    {
        const char* format;
        const char* text;
    } cases[] = {
        {"%Y%m%d-%H%M%S%F", "20261218-093012123"},
        {"%d.%m.%y", "18.12.26"},
        {"%I:%M %p", "09:30 AM"},
        {"%a %A %b %B", "Fri Friday Dec December"},
        {"%j %w %%", "352 5 %"},
        {"%Z %z", "UTC +0000"},
        {"%q 100%", "%q 100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatted(c.format), QLatin1String(c.text)) << c.format;

    // An offset of -5400 seconds is an hour and a half behind UTC, hence -0130. %e leaves the day
    // unpadded, noon stays 12 with PM, and 6 milliseconds fill three digits as 006.
    const QDateTime earlyAfternoon(QDate(2026, 1, 5), QTime(12, 4, 5, 6), QTimeZone(-5400));
    EXPECT_EQ(formatted("%e/%m %I%p %F %z", earlyAfternoon), QLatin1String("5/01 12PM 006 -0130"));
    // 09:30 plus 15 hours is 00:30 on the next day, so the hour must wrap to 00.
    EXPECT_EQ(formatted("%H", kMorning.addSecs(15 * 3600)), QLatin1String("00"));
}

TEST(WBPercentDateFormat, ReadsWhatTheFormatAsksFor)
{
    // Fields the format doesn't name fall back to 2001-01-01 and midnight. The year 99 becomes
    // 1999 while 26 becomes 2026, 12 AM is hour 0, and 10:30 at +0100 is 09:30 UTC. Letter case
    // and extra spaces don't matter, and numbers may lack their leading zero.
    const QTimeZone utc = QTimeZone::utc();
    const struct
    {
        const char* format;
        const char* text;
        QDateTime date;
    } cases[] = {
        {"%Y%m%d-%H%M%S%F", "20261218-093012123", kMorning},
        {"%m/%d/%y", "12/18/26", QDateTime(QDate(2026, 12, 18), QTime(0, 0), utc)},
        {"%m/%d/%y", "1/2/99", QDateTime(QDate(1999, 1, 2), QTime(0, 0), utc)},
        {"%I:%M %p", "9:05 pm", QDateTime(QDate(2001, 1, 1), QTime(21, 5), utc)},
        {"%I:%M %p", "12:00 AM", QDateTime(QDate(2001, 1, 1), QTime(0, 0), utc)},
        {"%A, %B %e, %Y", "friday,  december 18, 2026 ",
         QDateTime(QDate(2026, 12, 18), QTime(0, 0), utc)},
        {"%Y %j", "2024 366", QDateTime(QDate(2024, 12, 31), QTime(0, 0), utc)},
        {"%H:%M %z", "10:30 +0100", QDateTime(QDate(2001, 1, 1), QTime(9, 30), utc)},
    };
    for (const auto& c : cases) {
        const std::optional<QDateTime> date = parsed(c.format, c.text);
        ASSERT_TRUE(date.has_value()) << c.text;
        EXPECT_EQ(*date, c.date) << c.text;
    }
    // Refused are fields out of range, dates the calendar lacks (30 February, day 366 of 2023),
    // text left over at the end, other separators, unknown month names and empty input.
    const struct
    {
        const char* format;
        const char* text;
    } failures[] = {
        {"%m/%d/%y", "13/01/26"}, {"%m/%d/%y", "12/18/26x"}, {"%m/%d/%y", "02/30/26"},
        {"%m/%d/%y", "12-18-26"}, {"%H:%M", "24:00"},        {"%b %d", "Foo 1"},
        {"%Y %j", "2023 366"},    {"%m/%d/%y", ""},
    };
    for (const auto& f : failures)
        EXPECT_FALSE(parsed(f.format, f.text).has_value()) << f.text;
}

TEST(WBPercentDateFormat, TakesTheLocaleFormatsFromStrftime)
{
    // Composite escapes are spelled out, and the - flag and the O and E modifiers are dropped, so
    // %-d becomes %d and %Om becomes %m.
    EXPECT_EQ(WBPercentDateFormat::fromStrftimeFormat(QStringLiteral("%r|%T|%D|%-d.%Om.%EY|%e")),
              QLatin1String("%I:%M:%S %p|%H:%M:%S|%m/%d/%y|%d.%m.%Y|%e"));
    const CTimeLocale c;
    EXPECT_EQ(WBPercentDateFormat::localeDateFormat(), QLatin1String("%m/%d/%y"));
    EXPECT_EQ(WBPercentDateFormat::localeTimeFormat(), QLatin1String("%H:%M:%S"));
    EXPECT_EQ(formatted("%x %X"), QLatin1String("12/18/26 09:30:12"));
    // %c puts the locale's time before its date, unlike the order of the short date-time formatter
    // below.
    EXPECT_EQ(formatted("%c"), QLatin1String("09:30:12 12/18/26"));
}

TEST(WBUserDateFormatters, FollowTheUserSettingsAtEachUse)
{
    const CTimeLocale c;
    WBUserDefaults& defaults = WBUserDefaults::standardUserDefaults();
    // Values left in the shared defaults would hide the fallbacks checked next, so the three keys
    // go first.
    for (const char* key : {"NSShortDateFormatString", "NSTimeFormatString", "NSDateFormatString"})
        defaults.removeObject(QString::fromLatin1(key));

    WBUserShortDateFormatter shortDate;
    WBUserShortDateTimeFormatter shortDateTime;
    WBUserLongDateTimeFormatter longDateTime;
    // With no setting stored, the short date and the time come from the C locale, while the long
    // date falls back to a pattern with weekday and month names.
    EXPECT_EQ(shortDate.dateFormat(), QLatin1String("%m/%d/%y"));
    EXPECT_EQ(shortDateTime.dateFormat(), QLatin1String("%m/%d/%y %H:%M:%S"));
    EXPECT_EQ(longDateTime.dateFormat(), QLatin1String("%A, %B %e, %Y %H:%M:%S"));
    EXPECT_FALSE(shortDate.allowsNaturalLanguage());
    EXPECT_TRUE(shortDateTime.allowsNaturalLanguage());
    EXPECT_FALSE(longDateTime.allowsNaturalLanguage());

    // The formatters already exist at this point. The new patterns must reach them without their
    // being built again.
    defaults.setObject(QStringLiteral("NSShortDateFormatString"), QStringLiteral("%d.%m.%Y"));
    defaults.setObject(QStringLiteral("NSTimeFormatString"), QStringLiteral("%I:%M %p"));
    defaults.setObject(QStringLiteral("NSDateFormatString"), QStringLiteral("%e %B %Y"));
    for (WBPercentDateFormatter* formatter : std::initializer_list<WBPercentDateFormatter*>{
             &shortDate, &shortDateTime, &longDateTime}) {
        // Month names and AM depend on the locale and the hour on the zone, so both are pinned
        // before any text is compared.
        formatter->setLocale(kEnglish);
        formatter->setTimeZone(QTimeZone::utc());
    }
    EXPECT_EQ(shortDate.stringForObjectValue(kMorning), QLatin1String("18.12.2026"));
    EXPECT_EQ(shortDate.stringForObjectValue(QDate(2026, 12, 18)), QLatin1String("18.12.2026"));
    // A value that is no date gives a null string.
    EXPECT_TRUE(shortDate.stringForObjectValue(42).isNull());
    EXPECT_EQ(shortDateTime.stringForObjectValue(kMorning), QLatin1String("18.12.2026 09:30 AM"));
    EXPECT_EQ(longDateTime.stringForObjectValue(kMorning),
              QLatin1String("18 December 2026 09:30 AM"));

    QVariant value;
    ASSERT_TRUE(shortDateTime.getObjectValueForStringErrorDescription(
        &value, QStringLiteral("18.12.2026 9:30 PM"), nullptr));
    EXPECT_EQ(value.toDateTime(), QDateTime(QDate(2026, 12, 18), QTime(21, 30), QTimeZone::utc()));
    QString error;
    // The stored pattern is now %d.%m.%Y, so the slash after 12 doesn't match.
    EXPECT_FALSE(shortDate.getObjectValueForStringErrorDescription(
        &value, QStringLiteral("12/18/26"), &error));
    EXPECT_FALSE(error.isEmpty());

    for (const char* key : {"NSShortDateFormatString", "NSTimeFormatString", "NSDateFormatString"})
        defaults.removeObject(QString::fromLatin1(key));
}
