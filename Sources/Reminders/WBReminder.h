#pragma once

#include "WBManagedObject.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

class WBManagedObjectModel;

// A recording to be played at a date, once or every week on chosen weekdays ("Reminder"
// entity): its audio file as an alias record, when it last fired, its weekday set (decimal
// digit 10^i for weekday i, Sunday = 0) and its soft-delete flag.
class WBReminder : public WBManagedObject
{
public:
    // Makes the model's Reminder objects WBReminder, with the keys derived from the dates.
    static void useEntityClass(WBManagedObjectModel& model);

    QByteArray alias() const;
    void setAlias(const QByteArray& alias);
    QDateTime firedDate() const;
    void setFiredDate(const QDateTime& date);
    int recurDays() const;
    void setRecurDays(int recurDays);
    bool deleted() const;
    void setDeleted(bool deleted);
    // Reading and setting are logged.
    QDateTime scheduledDate() const;
    void setScheduledDate(const QDateTime& date);

    // The audio file the alias record resolves to; empty without a record or when no regular
    // file is found.
    QString path() const;
    // An empty path clears the record.
    void setPath(const QString& path);

    // Whether its weekday set selects a weekday; any other value is one-shot.
    bool isRecurring() const;
    // The first occurrence at or after now in the zone; the scheduled date itself when
    // one-shot (invalid without one).
    QDateTime nextScheduledDate(const QDateTime& now,
                                const QTimeZone& zone = QTimeZone::systemTimeZone()) const;
    QDateTime nextScheduledDate() const;
    // The texts of the next occurrence, of the firing and of the weekdays (WBReminderTexts).
    QString dateString(const QDateTime& now) const;
    QString firedDateString() const;
    QString recurringDaysOfWeek() const;

    QVariant valueForKey(const QString& key) const override;
};
