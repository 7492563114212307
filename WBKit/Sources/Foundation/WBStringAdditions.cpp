/*
 * Builds new strings from old ones and from numbers, leaving its arguments unchanged. Script text
 * is made by cutting the string into pieces and writing each as hexadecimal digits. Time intervals
 * are rounded to whole seconds, split into units, and worded by the shared quantity helper with
 * localized unit names. The substring tests meet in one function that takes the case rule as an
 * argument.
 */
#include "WBStringAdditions.h"

#include "WBLocalizedString.h"

#include <QStringList>
#include <QUuid>

#include <cmath>
#include <limits>

namespace WBStringAdditions {

namespace {
constexpr QChar RDL_LEFT_DOUBLE_ANGLE_QUOTATION_MARK(0x00AB);
constexpr QLatin1String RDL_APPLESCRIPT_DATA_HEADER("data utxt");
constexpr QChar RDL_RIGHT_DOUBLE_ANGLE_QUOTATION_MARK(0x00BB);
constexpr qsizetype kUnitsPerPiece = 60;

qint64 roundedSeconds(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    // Rounds halves away from zero, so 59.5 becomes 60 and is described as "1 minute".
    const double rounded = std::round(seconds);
    if (rounded >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (rounded <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}
} // namespace

QString toUCS2Digits(const QString& string)
{
    QString digits;
    digits.reserve(string.size() * 4);
    // Padding with zeros to four digits keeps units separable: "A" gives "0041".
    for (const QChar unit : string)
        digits += QStringLiteral("%1").arg(unit.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return digits;
}

QString toAppleScriptUnicodeText(const QString& string)
{
    QStringList pieces;
    qsizetype start = 0;
    while (start < string.size()) {
        qsizetype length = qMin(kUnitsPerPiece, string.size() - start);
        const qsizetype end = start + length;
        // A pair lying across the cut moves whole into the next piece. This happens only when more
        // text follows a full piece, so the shortened piece still has 59 units and the loop
        // advances.
        if (end < string.size() && string.at(end - 1).isHighSurrogate() &&
            string.at(end).isLowSurrogate())
            --length;
        pieces += QStringLiteral("(") + RDL_LEFT_DOUBLE_ANGLE_QUOTATION_MARK +
                  RDL_APPLESCRIPT_DATA_HEADER + toUCS2Digits(string.mid(start, length)) +
                  RDL_RIGHT_DOUBLE_ANGLE_QUOTATION_MARK + QStringLiteral(" as Unicode text)");
        start += length;
    }
    return pieces.join(QStringLiteral(" & "));
}

QString UUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString stringWithQuantitySingularDescriptionPluralDescription(qint64 quantity,
                                                               const QString& singular,
                                                               const QString& plural)
{
    return QString::number(quantity) + QLatin1Char(' ') + (quantity == 1 ? singular : plural);
}

QString stringWithHumanDescriptionOfTimeInterval(double seconds)
{
    const qint64 s = roundedSeconds(seconds);
    if (s < 60)
        return stringWithQuantitySingularDescriptionPluralDescription(
            s % 60, WBLocalizedString("second"), WBLocalizedString("seconds"));
    // From here s is at least 60, so at least one part is not zero and the text is never empty.
    QStringList parts;
    const auto add = [&parts](qint64 quantity, const char* singular, const char* plural) {
        if (quantity != 0)
            parts += stringWithQuantitySingularDescriptionPluralDescription(
                quantity, WBLocalizedString(singular), WBLocalizedString(plural));
    };
    // Each remainder strips the larger units: 90061 gives 1 day, 1 hour and 1 minute, and the
    // leftover second is dropped.
    add(s / 86400, "day", "days");
    add((s % 86400) / 3600, "hour", "hours");
    add((s % 3600) / 60, "minute", "minutes");
    return parts.join(QLatin1Char(' '));
}

QString stringByReplacingSubstringWithString(const QString& string, const QString& target,
                                             const QString& replacement)
{
    // Null and empty replacements differ: an empty one that is not null deletes each occurrence of
    // target.
    if (target.isNull() || replacement.isNull() || target.isEmpty())
        return string;
    QString result = string;
    return result.replace(target, replacement, Qt::CaseSensitive);
}

bool hasSubstring(const QString& string, const QString& substring)
{
    return hasSubstringIgnoreCase(string, substring, false);
}

bool hasSubstringIgnoreCase(const QString& string, const QString& substring, bool ignoreCase)
{
    // Qt's contains finds an empty substring in every string, so that case is ruled out first.
    return !substring.isEmpty() &&
           string.contains(substring, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QString stringByTrimming(const QString& string)
{
    return string.trimmed();
}

} // namespace WBStringAdditions
