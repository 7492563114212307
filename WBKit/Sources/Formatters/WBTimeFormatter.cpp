/*
 * Converts between a count of seconds and colon-separated clock text. Going out, a variant is
 * first reduced to a 64-bit integer and then split into hours, minutes and seconds. Coming back,
 * the text is split at colons and read from its right end, so the last part is the seconds. The
 * variant-based methods are thin layers over the static pair, and nothing here holds state. A
 * refusal travels up as an empty optional and ends as a null string or a false return.
 */
#include "WBTimeFormatter.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

std::optional<qint64> wholeSeconds(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return 0;
        // Converting a double outside the 64-bit range to an integer is undefined, so values close
        // to the limit (about 9.22e18) are clamped first: 1e19 gives the largest qint64.
        if (number >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (number <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(std::trunc(number));
    }
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // Clamped as unsigned before the cast, since a larger value would otherwise turn negative.
        return qint64(qMin(value.toULongLong(), quint64(std::numeric_limits<qint64>::max())));
    // Strings are refused here too, even when they hold digits.
    default:
        return std::nullopt;
    }
}

// The whole number a part begins with: white space, an optional sign, digits; the rest is
// ignored. None when no digit follows or the number does not fit 64 bits.
std::optional<qint64> leadingInteger(const QString& part)
{
    qsizetype at = 0;
    while (at < part.size() && part.at(at).isSpace())
        ++at;
    bool negative = false;
    if (at < part.size() && (part.at(at) == QLatin1Char('+') || part.at(at) == QLatin1Char('-')))
        negative = part.at(at++) == QLatin1Char('-');
    const qsizetype digitsStart = at;
    qint64 number = 0;
    for (; at < part.size() && part.at(at) >= QLatin1Char('0') && part.at(at) <= QLatin1Char('9');
         ++at) {
        const int digit = part.at(at).unicode() - '0';
        // Tested before multiplying, so number never overflows: after 922337203685477580 a digit 7
        // still fits, an 8 does not.
        if (number > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        number = number * 10 + digit;
    }
    if (at == digitsStart)
        return std::nullopt;
    return negative ? -number : number;
}

} // namespace

QString WBTimeFormatter::stringForSeconds(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds / 60) % 60;
    const qint64 rest = seconds % 60;
    // 75 gives "01:15" and 3725 gives "01:02:05"; the hours part appears only from 3600 up.
    if (hours == 0)
        return QString::asprintf("%02lld:%02lld", qlonglong(minutes), qlonglong(rest));
    return QString::asprintf("%02lld:%02lld:%02lld", qlonglong(hours), qlonglong(minutes),
                             qlonglong(rest));
}

std::optional<qint64> WBTimeFormatter::secondsForString(const QString& string)
{
    QString text = string;
    text.remove(QLatin1Char(' '));
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() >= 4)
        return std::nullopt;
    qint64 values[3] = {0, 0, 0}; // seconds, minutes, hours
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(parts.size() - 1 - i);
        // An empty part keeps its 0, so "5:" reads as 300 seconds and an empty text as 0.
        if (part.isEmpty())
            continue;
        const std::optional<qint64> number = leadingInteger(part);
        if (!number)
            return std::nullopt;
        values[i] = *number;
    }
    const qint64 seconds = values[0], minutes = values[1], hours = values[2];
    if (hours < 0 || minutes < 0 || minutes >= 60 || seconds < 0 || seconds >= 60)
        return std::nullopt;
    // 3599 is the most that minutes and seconds can add, so the sum below cannot overflow.
    if (hours > (std::numeric_limits<qint64>::max() - 3599) / 3600)
        return std::nullopt;
    return hours * 3600 + minutes * 60 + seconds;
}

QString WBTimeFormatter::stringForObjectValue(const QVariant& value) const
{
    const std::optional<qint64> seconds = wholeSeconds(value);
    return seconds ? stringForSeconds(*seconds) : QString();
}

bool WBTimeFormatter::getObjectValueForStringErrorDescription(QVariant* value,
                                                              const QString& string,
                                                              QString* error) const
{
    const std::optional<qint64> seconds = secondsForString(string);
    if (!seconds) {
        // Either output pointer may be null; on failure value is left untouched.
        if (error != nullptr)
            *error = QStringLiteral("Couldn't convert to time");
        return false;
    }
    if (value != nullptr)
        *value = QVariant::fromValue(qlonglong(*seconds));
    return true;
}
