#pragma once

#include "WBDateFormatter.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The texts a reminder shows: when it goes off, when it fired and on which weekdays it repeats,
// in one locale and time zone.
class WBReminderTexts
{
public:
    // An empty locale name means the user's locale.
    explicit WBReminderTexts(const QTimeZone& zone = QTimeZone::systemTimeZone(),
                             const QString& localeName = QString());

    // "Today, 3:15 PM", "Yesterday, ..." or "Tomorrow, ..." when date falls on that calendar
    // day of now in the zone; otherwise the full date and the short time. Empty for no date.
    QString dateString(const QDateTime& date, const QDateTime& now) const;
    // "It's 3:15 PM"; empty for no date.
    QString firedDateString(const QDateTime& firedDate) const;
    // "Everyday" for 1111111, "Every Mon, Wed, Fri" for another weekday set, and a null string
    // for a one-shot value (one that selects no weekday).
    QString recurringDaysOfWeek(int recurDays) const;

private:
    QTimeZone mZone;
    WBDateFormatter mShortTime;
    WBDateFormatter mLongDate;
    QStringList mWeekdayNames;
};
