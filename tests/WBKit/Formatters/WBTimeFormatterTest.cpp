/*
 * Checks WBTimeFormatter, which turns a number of seconds into clock text and reads such text
 * back, and the validator that puts a formatter behind a line edit. Reading is more lenient than
 * writing: several spellings give the same seconds, and writing brings them back to one form. A
 * refused text must leave the caller's value alone and report an error if a string for it was
 * passed.
 */
#include "WBTimeFormatter.h"
#include "WBFormatterValidator.h"

#include <QLineEdit>
#include <gtest/gtest.h>

TEST(WBTimeFormatter, FormatsWholeSeconds)
{
    const WBTimeFormatter formatter;
    // 3725 is 3600 + 120 + 5, hence 01:02:05, and the hour field appears once there is a full
    // hour. Fractions are cut off, not rounded, so 59.9 gives 59. For -75, division toward zero
    // leaves -1 minute and -15 seconds, each with its sign.
    const struct
    {
        QVariant value;
        const char* text;
    } cases[] = {
        {75, "01:15"},
        {3725, "01:02:05"},
        {0, "00:00"},
        {59.9, "00:59"},
        {QVariant::fromValue(qlonglong(3600) * 1000000), "1000000:00:00"},
        {-75, "-1:-15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatter.stringForObjectValue(c.value), QLatin1String(c.text)) << c.text;
    // A string is refused even if it holds digits, as is an invalid variant.
    EXPECT_TRUE(formatter.stringForObjectValue(QStringLiteral("75")).isNull());
    EXPECT_TRUE(formatter.stringForObjectValue(QVariant()).isNull());
}

TEST(WBTimeFormatter, ReadsClockTimes)
{
    const WBTimeFormatter formatter;
    // Fields count from the right, so 2:5 is 2 * 60 + 5 = 125, and an empty field is 0. Characters
    // after a field's digits are ignored, which makes 3x:4y the same as 3:4, or 184. The last row
    // goes beyond 32 bits, which is why the result type is checked too.
    const struct
    {
        const char* text;
        qlonglong seconds;
    } cases[] = {
        {"1:02:05", 3725},
        {"2:5", 125},
        {"45", 45},
        {"::7", 7},
        {"", 0},
        {"1 : 30", 90},
        {"0:59", 59},
        {"+1:02", 62},
        {"3x:4y", 184},
        {"\t2:03", 123},
        {"1000000:0:0", 3600000000LL},
    };
    for (const auto& c : cases) {
        QVariant value;
        QString error;
        EXPECT_TRUE(formatter.getObjectValueForStringErrorDescription(
            &value, QString::fromLatin1(c.text), &error))
            << c.text;
        EXPECT_EQ(value.typeId(), QMetaType::LongLong) << c.text;
        EXPECT_EQ(value.toLongLong(), c.seconds) << c.text;
        EXPECT_TRUE(error.isEmpty()) << c.text;
    }
}

TEST(WBTimeFormatter, RefusesWhatIsNoClockTime)
{
    const WBTimeFormatter formatter;
    // Minutes and seconds must stay below 60, even for a lone 90. More than three fields, negative
    // fields and fields that start with a letter fail. Of the last two texts, one exceeds 64 bits
    // by itself, while the other still fits but overflows when multiplied by 3600.
    for (const char* text : {"90", "1:60", "1:2:3:4", "a:10", "-1:10", "1:-5", ":x",
                             "99999999999999999999:00:00", "9223372036854775807:00:00"}) {
        QVariant value(QStringLiteral("untouched"));
        QString error;
        EXPECT_FALSE(formatter.getObjectValueForStringErrorDescription(
            &value, QString::fromLatin1(text), &error))
            << text;
        EXPECT_EQ(value, QVariant(QStringLiteral("untouched"))) << text;
        EXPECT_EQ(error, QLatin1String("Couldn't convert to time")) << text;
    }
    QVariant value;
    EXPECT_FALSE(formatter.getObjectValueForStringErrorDescription(&value, "1:60", nullptr));
}

TEST(WBFormatterValidator, AcceptsWhatTheFormatterReadsAndShowsItsOwnSpelling)
{
    const WBTimeFormatter formatter;
    QLineEdit field;
    // The formatter is declared before the field and is therefore destroyed after it, so it lives
    // as long as the validator is in use.
    field.setValidator(new WBFormatterValidator(formatter, &field));
    QString text = QStringLiteral("1:60");
    int position = 0;
    // Intermediate, not Invalid, lets the user go on typing: a line edit rejects a keystroke whose
    // result is Invalid.
    EXPECT_EQ(field.validator()->validate(text, position), QValidator::Intermediate);
    text = QStringLiteral("1 : 5");
    EXPECT_EQ(field.validator()->validate(text, position), QValidator::Acceptable);
    // The text is read as 65 seconds and written back in the formatter's own form.
    field.validator()->fixup(text);
    EXPECT_EQ(text, QLatin1String("01:05"));
}
