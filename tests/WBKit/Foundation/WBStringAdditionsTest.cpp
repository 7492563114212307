/*
 * Checks the text helpers: AppleScript literals written as hexadecimal digits, UUIDs, descriptions
 * of time spans, and searching, trimming and replacing. The functions of WBStringAdditions return
 * a new string, while those of WBMutableStringAdditions change the string passed in, so the checks
 * in the last test depend on the text left by the ones before. Several cases pin down what null
 * and empty arguments do, as that differs between search text and replacement.
 */
#include "WBStringAdditions.h"
#include "WBMutableStringAdditions.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace WBStringAdditions;

namespace {
// Builds one expected piece, where the digits are four hexadecimal characters per UTF-16 unit,
// enclosed in guillemets.
QString piece(const QString& digits)
{
    return QStringLiteral("(\u00ABdata utxt") + digits + QStringLiteral("\u00BB as Unicode text)");
}
} // namespace

TEST(WBStringAdditions, ScriptLiteralInPiecesOfSixtyUnits)
{
    const QString sixty(60, QLatin1Char('a'));
    const QString sixtyDigits = QStringLiteral("0061").repeated(60);
    // A piece holds up to 60 UTF-16 units, or 240 digits, and further pieces are joined with " &
    // ". Quotes and backslashes need no escaping because they appear as digits, 0022 and 005C. An
    // empty text gives an empty literal without any piece.
    const struct
    {
        QString text;
        QString literal;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("abc"), piece(QStringLiteral("006100620063"))},
        {QStringLiteral("\u00E9"), piece(QStringLiteral("00E9"))},
        {QStringLiteral("\"\\"), piece(QStringLiteral("0022005C"))},
        {sixty, piece(sixtyDigits)},
        {sixty + QLatin1Char('b'),
         piece(sixtyDigits) + QStringLiteral(" & ") + piece(QStringLiteral("0062"))},
        // A surrogate pair at units 60 and 61 moves whole into the second piece.
        {QString(59, QLatin1Char('a')) + QStringLiteral("\U0001F600"),
         piece(QStringLiteral("0061").repeated(59)) + QStringLiteral(" & ") +
             piece(QStringLiteral("D83DDE00"))},
        // A pair that ends at unit 60 stays in the first.
        {QString(58, QLatin1Char('a')) + QStringLiteral("\U0001F600b"),
         piece(QStringLiteral("0061").repeated(58) + QStringLiteral("D83DDE00")) +
             QStringLiteral(" & ") + piece(QStringLiteral("0062"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toAppleScriptUnicodeText(c.text), c.literal) << c.text.size();
    EXPECT_EQ(toUCS2Digits(QStringLiteral("a\u00E9\uFFFF")), QLatin1String("006100E9FFFF"));
}

TEST(WBStringAdditions, UUIDStringIsUpperCaseAndNew)
{
    const QString one = UUIDString();
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
            .match(one)
            .hasMatch())
        << one.toStdString();
    // Two calls in a row must give different values.
    EXPECT_NE(one, UUIDString());
}

TEST(WBStringAdditions, HumanDescriptionOfTimeIntervals)
{
    // Seconds are rounded before they are split into units, so 59.6 becomes 60 and reads as 1
    // minute. In the rows with hours or days, units that are zero are left out, and leftover
    // seconds are dropped: 90061 seconds read as 1 day 1 hour 1 minute.
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        {45, "45 seconds"},         {1, "1 second"},
        {0, "0 seconds"},           {0.4, "0 seconds"},
        {59.6, "1 minute"},         {3600, "1 hour"},
        {7260, "2 hours 1 minute"}, {86400 + 3600 + 60 + 1, "1 day 1 hour 1 minute"},
        {2 * 86400 + 59, "2 days"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringWithHumanDescriptionOfTimeInterval(c.seconds), QLatin1String(c.text))
            << c.seconds;
    EXPECT_EQ(stringWithQuantitySingularDescriptionPluralDescription(1, "day", "days"),
              QLatin1String("1 day"));
    // The singular is for exactly 1, so -1 takes the plural.
    EXPECT_EQ(stringWithQuantitySingularDescriptionPluralDescription(-1, "day", "days"),
              QLatin1String("-1 days"));
}

TEST(WBStringAdditions, SubstringsAndTrimming)
{
    // An empty search text is never found here, unlike with QString::contains, which answers true
    // for it.
    EXPECT_FALSE(hasSubstring(QStringLiteral("abc"), QString()));
    EXPECT_FALSE(hasSubstring(QStringLiteral("abc"), QStringLiteral("")));
    EXPECT_TRUE(hasSubstring(QStringLiteral("abc"), QStringLiteral("bc")));
    EXPECT_FALSE(hasSubstring(QStringLiteral("xabcx"), QStringLiteral("ABC")));
    EXPECT_TRUE(hasSubstringIgnoreCase(QStringLiteral("xabcx"), QStringLiteral("ABC"), true));
    EXPECT_FALSE(hasSubstringIgnoreCase(QStringLiteral("xabcx"), QStringLiteral("ABC"), false));

    // The spaces removed include the no-break space, the line separator, the ideographic space and
    // the next-line control character. The space between a and b is inside the text and stays.
    EXPECT_EQ(stringByTrimming(QStringLiteral(" \t\r\n\u00A0\u2028a b\u3000\u0085\v\f")),
              QLatin1String("a b"));
    // The zero-width space isn't white space by Unicode's definition, so it is kept.
    EXPECT_EQ(stringByTrimming(QStringLiteral("\u200Ba")), QStringLiteral("\u200Ba"));

    const QString text = QStringLiteral("a-b-a");
    EXPECT_EQ(stringByReplacingSubstringWithString(text, QStringLiteral("a"), QStringLiteral("xy")),
              QLatin1String("xy-b-xy"));
    // A null search text or a null replacement leaves the text as it is. The last case shows that
    // an empty but non-null replacement deletes the matches.
    EXPECT_EQ(stringByReplacingSubstringWithString(text, QString(), QStringLiteral("x")), text);
    EXPECT_EQ(stringByReplacingSubstringWithString(text, QStringLiteral("a"), QString()), text);
    EXPECT_EQ(stringByReplacingSubstringWithString(text, QStringLiteral("A"), QStringLiteral("x")),
              text);
    EXPECT_EQ(stringByReplacingSubstringWithString(text, QStringLiteral("-"), QStringLiteral("")),
              QLatin1String("aba"));
}

TEST(WBMutableStringAdditions, ReplacementsAreCountedWithoutOverlap)
{
    using namespace WBMutableStringAdditions;
    QString text = QStringLiteral("aaaa");
    // Matches don't overlap: aaaa holds two, not three. The search doesn't go back over replaced
    // text either, or the result aa would shrink again to a.
    EXPECT_EQ(replaceOccurrencesOfStringWithString(text, QStringLiteral("aa"), QStringLiteral("a")),
              2u);
    EXPECT_EQ(text, QLatin1String("aa"));
    text = QStringLiteral("ab");
    // The replacement contains the search text, so a search that looked at its own output would
    // never end.
    EXPECT_EQ(replaceOccurrencesOfStringWithString(text, QStringLiteral("a"), QStringLiteral("aa")),
              1u);
    EXPECT_EQ(text, QLatin1String("aab"));
    EXPECT_EQ(replaceOccurrencesOfStringWithString(text, QString(), QStringLiteral("x")), 0u);
    prependString(text, QStringLiteral("  "));
    // trim both returns the result and changes its argument, hence the two checks.
    EXPECT_EQ(trim(text), QLatin1String("aab"));
    EXPECT_EQ(text, QLatin1String("aab"));
}
