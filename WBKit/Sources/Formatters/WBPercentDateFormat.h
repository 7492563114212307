#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

// Formats and reads dates with the old percent-escape date format: %Y %y %m %d %e %j %H %I %M
// %S %F (milliseconds) %p %a %A %b %B %w %Z %z %c %x %X and %%.
class WBPercentDateFormat
{
public:
    explicit WBPercentDateFormat(const QString& format, const QLocale& locale = QLocale(),
                                 const QTimeZone& zone = QTimeZone::systemTimeZone());

    QString format() const { return mFormat; }

    // The date in the format's time zone, as text.
    QString stringFromDate(const QDateTime& date) const;

    // The date the whole text gives; fields it leaves out come from 1 January 2001 00:00:00.000.
    // Two-digit years below 70 are in this century, others in the last.
    std::optional<QDateTime> dateFromString(const QString& string) const;

    // The date and time formats of the user's locale settings (LC_TIME), as percent formats.
    static QString localeDateFormat();
    static QString localeTimeFormat();
    // A strftime format in the percent-escape format.
    static QString fromStrftimeFormat(const QString& format);

private:
    QString mFormat;
    QLocale mLocale;
    QTimeZone mZone;
};
