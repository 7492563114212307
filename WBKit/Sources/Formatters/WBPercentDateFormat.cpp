/*
 * Writes and reads dates by walking a percent format one escape at a time. Both directions first
 * expand %c, %x and %X from the process's locale settings, whose strftime formats are translated
 * into this dialect. Writing converts the date to the format's zone and appends field by field.
 * Reading moves a Reader along the text, collects the fields, and builds a date only after the
 * whole format has been matched, since fields such as AM/PM or a day of the year depend on others.
 */
#include "WBPercentDateFormat.h"

#include <langinfo.h>

namespace {

// %c, %x and %X spelled out once; escapes within what they give are not expanded again.
QString expandedFormat(const QString& format)
{
    QString result;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // A percent sign that ends the format has no escape and is copied as it is.
        if (format.at(i) != QLatin1Char('%') || i + 1 >= format.size()) {
            result += format.at(i);
            continue;
        }
        // The pair is consumed together, so in "%%x" the x is plain text and does not bring in the
        // locale's date.
        const QChar escape = format.at(++i);
        if (escape == QLatin1Char('x'))
            result += WBPercentDateFormat::localeDateFormat();
        else if (escape == QLatin1Char('X'))
            result += WBPercentDateFormat::localeTimeFormat();
        else if (escape == QLatin1Char('c'))
            result += WBPercentDateFormat::localeTimeFormat() + QLatin1Char(' ') +
                      WBPercentDateFormat::localeDateFormat();
        else
            result += QLatin1Char('%') + escape;
    }
    return result;
}

// Fills with zeros on the left and never cuts: 7 at width 3 gives "007", while 123 at width 2
// stays "123".
QString padded(qint64 number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

QString zoneOffset(int seconds)
{
    const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    // The sign is set apart so that the division works on a positive number: -12600 seconds gives
    // 210 minutes and "-0330". Odd seconds are dropped.
    const int minutes = qAbs(seconds) / 60;
    return sign + padded(minutes / 60, 2) + padded(minutes % 60, 2);
}

// A cursor over the text being read. It keeps a reference, so the text must outlive it. A failed
// take() or oneOf() leaves the position alone; number() may already have passed leading spaces.
class Reader
{
public:
    explicit Reader(const QString& text) : mText(text) {}

    bool atEnd() const { return mAt >= mText.size(); }
    void skipSpace()
    {
        while (!atEnd() && mText.at(mAt).isSpace())
            ++mAt;
    }
    bool take(QChar expected)
    {
        if (atEnd() || mText.at(mAt) != expected)
            return false;
        ++mAt;
        return true;
    }
    // The digit limit separates fields that touch: "20240105" read with limits 4, 2 and 2 gives
    // 2024, 1 and 5. The limits in use are at most 4, so the value cannot overflow.
    std::optional<int> number(int maxDigits)
    {
        skipSpace();
        int value = 0, digits = 0;
        // isDigit() also accepts digits of other scripts; the bound of 128 keeps the subtraction
        // of '0' correct.
        while (digits < maxDigits && !atEnd() && mText.at(mAt).isDigit() &&
               mText.at(mAt).unicode() < 128) {
            value = value * 10 + (mText.at(mAt++).unicode() - '0');
            ++digits;
        }
        if (digits == 0)
            return std::nullopt;
        return value;
    }
    // The index of the longest of names the text continues with, ignoring case.
    std::optional<int> oneOf(const QStringList& names)
    {
        int best = -1;
        qsizetype bestLength = 0;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString& name = names.at(i);
            // Taking the longest match keeps "June" from being read as "Jun" with an "e" left
            // over. On a tie the earlier name stays, and empty names, which would match anywhere,
            // are skipped.
            if (!name.isEmpty() && name.size() > bestLength &&
                QStringView(mText).mid(mAt).startsWith(name, Qt::CaseInsensitive)) {
                best = int(i);
                bestLength = name.size();
            }
        }
        if (best < 0)
            return std::nullopt;
        mAt += bestLength;
        return best;
    }
    bool word()
    {
        const qsizetype start = mAt;
        while (!atEnd() && !mText.at(mAt).isSpace())
            ++mAt;
        return mAt > start;
    }

private:
    const QString& mText;
    qsizetype mAt = 0;
};

} // namespace

WBPercentDateFormat::WBPercentDateFormat(const QString& format, const QLocale& locale,
                                         const QTimeZone& zone)
    : mFormat(format), mLocale(locale), mZone(zone)
{
}

QString WBPercentDateFormat::stringFromDate(const QDateTime& dateTime) const
{
    // All fields are taken from the converted value, so the day can differ from the one in
    // dateTime's own zone.
    const QDateTime local = dateTime.toTimeZone(mZone);
    const QDate date = local.date();
    const QTime time = local.time();
    const QString format = expandedFormat(mFormat);
    QString result;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) != QLatin1Char('%') || i + 1 >= format.size()) {
            result += format.at(i);
            continue;
        }
        switch (format.at(++i).unicode()) {
        case '%':
            result += QLatin1Char('%');
            break;
        case 'a':
            result += mLocale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            break;
        case 'A':
            result += mLocale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            break;
        case 'b':
            result += mLocale.monthName(date.month(), QLocale::ShortFormat);
            break;
        case 'B':
            result += mLocale.monthName(date.month(), QLocale::LongFormat);
            break;
        case 'd':
            result += padded(date.day(), 2);
            break;
        case 'e':
            result += QString::number(date.day());
            break;
        case 'F':
            result += padded(time.msec(), 3);
            break;
        case 'H':
            result += padded(time.hour(), 2);
            break;
        case 'I':
            // Hours 0 and 12 both show as 12, and 13 shows as 01.
            result += padded(time.hour() % 12 == 0 ? 12 : time.hour() % 12, 2);
            break;
        case 'j':
            result += padded(date.dayOfYear(), 3);
            break;
        case 'm':
            result += padded(date.month(), 2);
            break;
        case 'M':
            result += padded(time.minute(), 2);
            break;
        case 'p':
            result += time.hour() < 12 ? mLocale.amText() : mLocale.pmText();
            break;
        case 'S':
            result += padded(time.second(), 2);
            break;
        case 'w':
            // Qt numbers Monday 1 to Sunday 7; the remainder makes Sunday 0.
            result += QString::number(date.dayOfWeek() % 7);
            break;
        case 'y':
            result += padded(qAbs(date.year()) % 100, 2);
            break;
        case 'Y':
            result += QString::number(date.year());
            break;
        case 'Z':
            result += local.timeZoneAbbreviation();
            break;
        case 'z':
            result += zoneOffset(local.offsetFromUtc());
            break;
        default:
            // An unknown escape is written out unchanged, percent sign included.
            result += QLatin1Char('%') + format.at(i);
            break;
        }
    }
    return result;
}

std::optional<QDateTime> WBPercentDateFormat::dateFromString(const QString& string) const
{
    const QString format = expandedFormat(mFormat);
    Reader reader(string);
    int year = 2001, month = 1, day = 1, dayOfYear = 0, hour = 0, minute = 0, second = 0, msec = 0;
    std::optional<bool> pm;
    std::optional<int> offset;
    bool dayGiven = false;
    QStringList longMonths, shortMonths, longDays, shortDays;
    // The name lists are filled in calendar order, because the month is worked out from a name's
    // index.
    for (int m = 1; m <= 12; ++m) {
        longMonths += mLocale.monthName(m, QLocale::LongFormat);
        shortMonths += mLocale.monthName(m, QLocale::ShortFormat);
    }
    for (int d = 1; d <= 7; ++d) {
        longDays += mLocale.dayName(d, QLocale::LongFormat);
        shortDays += mLocale.dayName(d, QLocale::ShortFormat);
    }
    const auto read = [&reader](int& field, int digits) {
        const std::optional<int> value = reader.number(digits);
        if (value)
            field = *value;
        return value.has_value();
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // White space in the format matches any amount in the text, even none.
        if (c.isSpace()) {
            reader.skipSpace();
            continue;
        }
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            if (!reader.take(c))
                return std::nullopt;
            continue;
        }
        bool ok = true;
        switch (format.at(++i).unicode()) {
        case 'a':
        case 'A':
            // The weekday must be a known name, but it is not compared with the date.
            ok = reader.oneOf(longDays + shortDays).has_value();
            break;
        case 'b':
        case 'B': {
            const std::optional<int> index = reader.oneOf(longMonths + shortMonths);
            // Long names have indexes 0 to 11 and short ones 12 to 23, so index 13 gives 13 % 12 +
            // 1 = 2, February.
            if (index)
                month = *index % 12 + 1;
            ok = index.has_value();
            dayGiven = true;
            break;
        }
        case 'd':
        case 'e':
            ok = read(day, 2);
            dayGiven = true;
            break;
        case 'F':
            ok = read(msec, 3);
            break;
        case 'H':
        case 'I':
            ok = read(hour, 2);
            break;
        case 'j':
            ok = read(dayOfYear, 3);
            break;
        case 'm':
            ok = read(month, 2);
            dayGiven = true;
            break;
        case 'M':
            ok = read(minute, 2);
            break;
        case 'S':
            ok = read(second, 2);
            break;
        case 'p': {
            const std::optional<int> index = reader.oneOf({mLocale.amText(), mLocale.pmText()});
            if (index)
                pm = *index == 1;
            ok = index.has_value();
            break;
        }
        case 'w': {
            int weekday = 0;
            // Checked for its range and then dropped, like a weekday name.
            ok = read(weekday, 1) && weekday <= 6;
            break;
        }
        case 'y': {
            int twoDigits = 0;
            ok = read(twoDigits, 2);
            // 69 becomes 2069 and 70 becomes 1970.
            year = twoDigits < 70 ? 2000 + twoDigits : 1900 + twoDigits;
            break;
        }
        case 'Y':
            ok = read(year, 4);
            break;
        case 'Z':
            // A zone name is passed over and does not affect the result; %z does.
            ok = reader.word();
            break;
        case 'z': {
            reader.skipSpace();
            const bool negative = reader.take(QLatin1Char('-'));
            if (!negative)
                reader.take(QLatin1Char('+'));
            int hhmm = 0;
            ok = read(hhmm, 4);
            // "-0330" reads as 330 after its sign: 3 hours and 30 minutes, 12600 seconds, stored
            // as -12600. Without a sign the offset counts as positive.
            const int seconds = (hhmm / 100) * 3600 + (hhmm % 100) * 60;
            offset = negative ? -seconds : seconds;
            break;
        }
        default:
            // "%%" ends up here and takes one percent sign.
            ok = reader.take(format.at(i));
            break;
        }
        if (!ok)
            return std::nullopt;
    }
    reader.skipSpace();
    if (!reader.atEnd())
        return std::nullopt;
    // Done after the loop because %p may stand before the hour. 12 AM becomes 0, 12 PM stays 12
    // and 3 PM becomes 15; hours outside 1 to 12 are left as read.
    if (pm.has_value() && hour >= 1 && hour <= 12)
        hour = hour % 12 + (*pm ? 12 : 0);
    QDate date(year, month, day);
    // A month or day field outranks the day of the year. Day 60 of 2024 is 1 January plus 59 days,
    // 29 February.
    if (dayOfYear > 0 && !dayGiven)
        date = QDate(year, 1, 1).addDays(dayOfYear - 1);
    const QTime time(hour, minute, second, msec);
    // Day 366 of 2023 would land on 1 January 2024; the comparison of years refuses it.
    if (!date.isValid() || !time.isValid() || (dayOfYear > 0 && date.year() != year))
        return std::nullopt;
    // An offset in the text fixes the instant, which is then expressed in mZone; without one the
    // fields are local time in mZone.
    const QDateTime result = offset ? QDateTime(date, time, QTimeZone(*offset)).toTimeZone(mZone)
                                    : QDateTime(date, time, mZone);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

QString WBPercentDateFormat::localeDateFormat()
{
    // nl_langinfo answers for the process's current LC_TIME, which is the "C" locale until
    // setlocale is called.
    return fromStrftimeFormat(QString::fromLocal8Bit(nl_langinfo(D_FMT)));
}

QString WBPercentDateFormat::localeTimeFormat()
{
    return fromStrftimeFormat(QString::fromLocal8Bit(nl_langinfo(T_FMT)));
}

QString WBPercentDateFormat::fromStrftimeFormat(const QString& format)
{
    QString result;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) != QLatin1Char('%') || i + 1 >= format.size()) {
            result += format.at(i);
            continue;
        }
        // Modifiers are skipped up to the conversion letter, so "%-d" becomes "%d" and "%EY"
        // becomes "%Y".
        QChar escape = format.at(++i);
        // Flags, widths and the E and O modifiers change only how numbers are padded.
        while ((escape == QLatin1Char('-') || escape == QLatin1Char('_') ||
                escape == QLatin1Char('0') || escape == QLatin1Char('^') ||
                escape == QLatin1Char('#') || escape == QLatin1Char('E') ||
                escape == QLatin1Char('O') || escape.isDigit()) &&
               i + 1 < format.size())
            escape = format.at(++i);
        switch (escape.unicode()) {
        case 'T':
            result += QLatin1String("%H:%M:%S");
            break;
        case 'r':
            result += QLatin1String("%I:%M:%S %p");
            break;
        case 'R':
            result += QLatin1String("%H:%M");
            break;
        case 'D':
            result += QLatin1String("%m/%d/%y");
            break;
        // This must be spelled out: %F means milliseconds in the percent-escape format.
        case 'F':
            result += QLatin1String("%Y-%m-%d");
            break;
        case 'h':
            result += QLatin1String("%b");
            break;
        // strftime pads %k and %l with a space; their replacements pad with a zero, so 7 shows as
        // "07".
        case 'k':
            result += QLatin1String("%H");
            break;
        case 'l':
            result += QLatin1String("%I");
            break;
        case 'P':
            result += QLatin1String("%p");
            break;
        case 'n':
            result += QLatin1Char('\n');
            break;
        case 't':
            result += QLatin1Char('\t');
            break;
        // Other escapes keep their letter, and "%%" stays doubled so that it is still read as a
        // literal percent sign.
        default:
            result += QLatin1Char('%') + escape;
            break;
        }
    }
    return result;
}
