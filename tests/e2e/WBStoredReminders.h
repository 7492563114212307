#pragma once

#include "WBTestFiles.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

// The reminders of the main store the program wrote (Warblet.xml), read and rescheduled as
// text, so that the program under test finds them at its next launch.

// Seconds since 1 January 2001, as the store keeps dates.
inline double WBReferenceSeconds(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - 978307200.0;
}

// The date of a count of seconds since 1 January 2001.
inline QDateTime WBReferenceDate(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64((seconds + 978307200.0) * 1000.0));
}

// The Reminder objects of the main store: each one's attributes as text.
inline QList<QMap<QString, QString>> WBStoredReminders(const QString& xml)
{
    QList<QMap<QString, QString>> reminders;
    const QString text = QString::fromUtf8(WBReadFile(xml));
    const QRegularExpression entity(QStringLiteral("<entity name=\"Reminder\"[^>]*>(.*?)</entity>"),
                                    QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression object(QStringLiteral("<object key=\"\\d+\">(.*?)</object>"),
                                    QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression attribute(
        QStringLiteral("<attribute name=\"(\\w+)\" type=\"\\w+\"[^>]*>([^<]*)</attribute>"));
    const QRegularExpressionMatch block = entity.match(text);
    if (!block.hasMatch())
        return reminders;
    for (auto objects = object.globalMatch(block.captured(1)); objects.hasNext();) {
        QMap<QString, QString> values;
        const QString body = objects.next().captured(1);
        for (auto attributes = attribute.globalMatch(body); attributes.hasNext();) {
            const QRegularExpressionMatch match = attributes.next();
            values.insert(match.captured(1), match.captured(2));
        }
        reminders.append(values);
    }
    return reminders;
}

// Whether a Reminder of the store is deleted (its flag written as "true" or "1").
inline bool WBIsDeleted(const QMap<QString, QString>& reminder)
{
    const QString deleted = reminder.value(QStringLiteral("deleted"));
    return deleted == QStringLiteral("true") || deleted == QStringLiteral("1");
}

// Every Reminder's scheduled date in the store set to the date.
inline bool WBRescheduleAllReminders(const QString& xml, const QDateTime& date)
{
    QString text = QString::fromUtf8(WBReadFile(xml));
    static const QRegularExpression scheduled(
        QStringLiteral("(<attribute name=\"scheduledDate\" type=\"date\">)[^<]*(</attribute>)"));
    text.replace(scheduled, QStringLiteral("\\1%1\\2").arg(WBReferenceSeconds(date), 0, 'f', 3));
    return WBWriteFile(xml, text.toUtf8());
}
