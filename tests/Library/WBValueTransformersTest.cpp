/*
 * Checks the text that each named value transformer gives for boundary inputs. The transformers
 * are registered once, then each table row looks one up by name, transforms its input and compares
 * the result, all under a changed C locale.
 */
#include "WBValueTransformers.h"
#include "WBValueTransformer.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace {

// An invalid expected value means that the transformer must return no value, which differs from an
// empty text.
struct Case
{
    const char* transformer;
    QVariant input;
    QVariant expected;
};

TEST(ValueTransformersTest, EachTransformerGivesItsText)
{
    // Has to come before the lookups by name below.
    WBInitializeValueTransformers();
    // A decimal comma in the C locale must not reach the texts.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    // Sizes leave KB by 102400 bytes (102400 / 1048576 = 0.098, shown as 0.1 MB) and MB at 1000,
    // not 1024. Durations round, so 59.5 gives 1:00, and stop at the largest 32-bit integer:
    // 2147483647 seconds are 596523:14:07.
    const std::vector<Case> table = {
        {"WBFileSizeTransformer", 0, QStringLiteral("0.0 KB")},
        {"WBFileSizeTransformer", 1536, QStringLiteral("1.5 KB")},
        {"WBFileSizeTransformer", 102400, QStringLiteral("0.1 MB")},
        {"WBFileSizeTransformer", 999.0 * 1048576, QStringLiteral("999.0 MB")},
        {"WBFileSizeTransformer", 1000.0 * 1048576, QStringLiteral("1.0 GB")},
        {"WBFileSizeTransformer", -1, QStringLiteral("0.0 KB")},
        {"WBDurationTransformer", 59.5, QStringLiteral("1:00")},
        {"WBDurationTransformer", 3599, QStringLiteral("59:59")},
        {"WBDurationTransformer", 3600, QStringLiteral("1:00:00")},
        {"WBDurationTransformer", 3725, QStringLiteral("1:02:05")},
        {"WBDurationTransformer", 1e12, QStringLiteral("596523:14:07")},
        {"WBDurationTransformer", QVariant(), QVariant()},
        {"WBRemindersCount", 0, QStringLiteral("")},
        {"WBRemindersCount", 1, QStringLiteral("1 Reminder")},
        {"WBRemindersCount", 2, QStringLiteral("2 Reminders")},
        {"WBNotesCount", 0, QStringLiteral("")},
        {"WBNotesCount", 1, QStringLiteral("1 Note")},
        {"WBNotesCount", 12, QStringLiteral("12 Notes")},
        {"WBLastPathComponent", QStringLiteral("/home/me/Music/take.mov"),
         QStringLiteral("take.mov")},
        {"WBLastPathComponent", QStringLiteral("/home/me/Music/"), QStringLiteral("Music")},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(c.transformer) + " " + c.input.toString().toStdString());
        const auto transformer =
            WBValueTransformer::valueTransformerForName(QLatin1String(c.transformer));
        ASSERT_NE(transformer, nullptr);
        EXPECT_FALSE(transformer->allowsReverseTransformation());
        EXPECT_EQ(transformer->transformedValueClass(), QMetaType::fromType<QString>());
        const QVariant output = transformer->transformedValue(c.input);
        // Compared separately because an invalid variant also turns into an empty string.
        EXPECT_EQ(output.isValid(), c.expected.isValid());
        EXPECT_EQ(output.toString().toStdString(), c.expected.toString().toStdString());
    }
    // Locale is shared by the whole process, so later tests need the saved one back.
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
