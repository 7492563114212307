/*
 * Checks how dates become text and are read back, by locale style or by explicit pattern. The
 * tests use one fixed UTC evening and pin their own formatters to US English and UTC, so that the
 * expected texts don't depend on the machine's settings. The last test turns to shared formatters,
 * which are altered on purpose and fetched again to see their styles restored.
 */
#include "WBDateFormatterAdditions.h"

#include <gtest/gtest.h>

namespace {

// An hour past noon tells 12-hour from 24-hour output, and day 14 can't be mistaken for a month.
// There are no milliseconds, which the styles would lose on the way back.
const QDateTime kEvening(QDate(2023, 11, 14), QTime(22, 13, 29), QTimeZone::utc());

void pinToEnglishUtc(WBDateFormatter& formatter)
{
    formatter.setLocaleName(QStringLiteral("en_US"));
    formatter.setTimeZone(QTimeZone::utc());
}

} // namespace

TEST(WBDateFormatter, StylesFollowTheLocale)
{
    // The character before PM is U+202F, a narrow no-break space; an ordinary space would not
    // compare equal. With both styles off the text is empty.
    const struct
    {
        WBDateFormatter::Style date, time;
        const char16_t* text;
    } cases[] = {
        {WBDateFormatter::NoStyle, WBDateFormatter::ShortStyle, u"10:13\u202FPM"},
        {WBDateFormatter::NoStyle, WBDateFormatter::MediumStyle, u"10:13:29\u202FPM"},
        {WBDateFormatter::NoStyle, WBDateFormatter::LongStyle, u"10:13:29\u202FPM UTC"},
        {WBDateFormatter::ShortStyle, WBDateFormatter::NoStyle, u"11/14/23"},
        {WBDateFormatter::MediumStyle, WBDateFormatter::NoStyle, u"Nov 14, 2023"},
        {WBDateFormatter::LongStyle, WBDateFormatter::NoStyle, u"November 14, 2023"},
        {WBDateFormatter::FullStyle, WBDateFormatter::ShortStyle,
         u"Tuesday, November 14, 2023 at 10:13\u202FPM"},
        {WBDateFormatter::NoStyle, WBDateFormatter::NoStyle, u""},
    };
    for (const auto& c : cases) {
        WBDateFormatter formatter;
        pinToEnglishUtc(formatter);
        formatter.setDateStyle(c.date);
        formatter.setTimeStyle(c.time);
        EXPECT_EQ(formatter.stringFromDate(kEvening), QString::fromUtf16(c.text));
        EXPECT_EQ(formatter.stringForObjectValue(kEvening), QString::fromUtf16(c.text));
    }
}

TEST(WBDateFormatter, ReadsBackWhatItWrites)
{
    WBDateFormatter formatter;
    pinToEnglishUtc(formatter);
    formatter.setDateStyle(WBDateFormatter::MediumStyle);
    formatter.setTimeStyle(WBDateFormatter::MediumStyle);
    // Medium time keeps the seconds, so the whole value survives; the short style would drop the
    // 29.
    const std::optional<QDateTime> read =
        formatter.dateFromString(formatter.stringFromDate(kEvening));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, kEvening);

    formatter.setDateStyle(WBDateFormatter::NoStyle);
    formatter.setTimeStyle(WBDateFormatter::ShortStyle);
    // Typed text has an ordinary space before PM where the formatter writes U+202F, and must still
    // be read. It carries no date, so only the time is compared.
    const std::optional<QDateTime> typed = formatter.dateFromString(QStringLiteral("10:13 PM"));
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->toUTC().time(), QTime(22, 13));

    // Trailing text and an hour out of range are both refused, and a refusal leaves the caller's
    // value at 42.
    QVariant value(42);
    QString error;
    EXPECT_FALSE(formatter.getObjectValueForStringErrorDescription(
        &value, QStringLiteral("10:13 PM and more"), &error));
    EXPECT_FALSE(formatter.getObjectValueForStringErrorDescription(
        &value, QStringLiteral("25:13 PM"), &error));
    EXPECT_EQ(value, QVariant(42));
    EXPECT_FALSE(error.isEmpty());
}

TEST(WBDateFormatter, PatternUntilAStyleIsSetAgain)
{
    WBDateFormatter formatter;
    pinToEnglishUtc(formatter);
    formatter.setDateFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    EXPECT_EQ(formatter.stringFromDate(kEvening), QLatin1String("2023-11-14 22:13"));
    // The text names no zone, so the formatter's own UTC applies, and the missing seconds become
    // zero. An empty result would compare unequal and fail too.
    EXPECT_EQ(formatter.dateFromString(QStringLiteral("2023-11-14 22:13")),
              QDateTime(QDate(2023, 11, 14), QTime(22, 13), QTimeZone::utc()));
    // Setting a style discards the explicit pattern, and dateFormat() then reports the locale's
    // own.
    formatter.setDateStyle(WBDateFormatter::ShortStyle);
    EXPECT_EQ(formatter.dateFormat(), QLatin1String("M/d/yy"));
    EXPECT_EQ(formatter.shortWeekdaySymbols(),
              QStringList({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
}

TEST(WBDateFormatterAdditions, KeptFormattersAreSharedAndGetTheirStylesBack)
{
    using namespace WBDateFormatterAdditions;
    const struct
    {
        WBDateFormatter& (*get)();
        WBDateFormatter::Style date, time;
    } kept[] = {
        {shortTimeFormatter, WBDateFormatter::NoStyle, WBDateFormatter::ShortStyle},
        {mediumTimeFormatter, WBDateFormatter::NoStyle, WBDateFormatter::MediumStyle},
        {longTimeFormatter, WBDateFormatter::NoStyle, WBDateFormatter::LongStyle},
        {shortDateFormatter, WBDateFormatter::ShortStyle, WBDateFormatter::NoStyle},
        {mediumDateFormatter, WBDateFormatter::MediumStyle, WBDateFormatter::NoStyle},
        {longDateFormatter, WBDateFormatter::LongStyle, WBDateFormatter::NoStyle},
    };
    QList<WBDateFormatter*> seen;
    for (const auto& k : kept) {
        WBDateFormatter& first = k.get();
        // The six getters must hand out six different objects, or restoring one's styles would
        // disturb another.
        EXPECT_FALSE(seen.contains(&first));
        seen += &first;
        first.setDateStyle(WBDateFormatter::FullStyle);
        first.setTimeStyle(WBDateFormatter::FullStyle);
        // The pattern comes last because setting a style afterwards would discard it. The next
        // fetch must then undo all three changes on the same object.
        first.setDateFormat(QStringLiteral("yyyy"));
        WBDateFormatter& again = k.get();
        EXPECT_EQ(&again, &first);
        EXPECT_EQ(again.dateStyle(), k.date);
        EXPECT_EQ(again.timeStyle(), k.time);
        EXPECT_NE(again.dateFormat(), QLatin1String("yyyy"));
    }
    // Unlike the kept ones, these belong to the caller: each call makes a separate formatter with
    // both styles off.
    const std::unique_ptr<WBDateFormatter> one = formatter();
    const std::unique_ptr<WBDateFormatter> two = formatter();
    EXPECT_NE(one.get(), two.get());
    EXPECT_EQ(one->dateStyle(), WBDateFormatter::NoStyle);
    EXPECT_EQ(one->timeStyle(), WBDateFormatter::NoStyle);
}
