/*
 * Gives typed access to the values stored under the Reminder entity's keys and works out the
 * derived ones, such as the path, the next occurrence and the texts, afresh at each read. Nothing
 * derived is cached. useEntityClass sets up the model so that it makes these objects and knows
 * which stored key each derived key hangs on, while valueForKey answers the derived keys by name.
 * A new derived key therefore needs an entry in both.
 */
#include "WBReminder.h"

#include "WBAlias.h"
#include "WBDateAdditions.h"
#include "WBEntityDescription.h"
#include "WBLogging.h"
#include "WBManagedObjectModel.h"
#include "WBReminderTexts.h"

#include <QFileInfo>

namespace {

const WBReminderTexts& texts()
{
    // Built at the first call rather than at program start, then shared by all reminders.
    static const WBReminderTexts systemTexts;
    return systemTexts;
}

} // namespace

void WBReminder::useEntityClass(WBManagedObjectModel& model)
{
    WBEntityDescription* entity = model.entity(QStringLiteral("Reminder"));
    entity->setFactory([] { return std::make_unique<WBReminder>(); });
    // A change to the date or to the weekdays counts as a change to both keys. They also depend on
    // the current time, and its passing is not announced by these entries.
    for (const char* derived : {"nextScheduledDate", "dateString"}) {
        entity->addDependentKey(QString::fromLatin1(derived), QStringLiteral("scheduledDate"));
        entity->addDependentKey(QString::fromLatin1(derived), QStringLiteral("recurDays"));
    }
    entity->addDependentKey(QStringLiteral("recurringDaysOfWeek"), QStringLiteral("recurDays"));
    entity->addDependentKey(QStringLiteral("path"), QStringLiteral("alias"));
    entity->addDependentKey(QStringLiteral("firedDateString"), QStringLiteral("firedDate"));
}

QByteArray WBReminder::alias() const
{
    return value(QStringLiteral("alias")).toByteArray();
}
void WBReminder::setAlias(const QByteArray& alias)
{
    // An empty record is stored as a null value, so that having no file has one form in the store.
    // Invalid dates are treated the same way below.
    setValue(QStringLiteral("alias"), alias.isEmpty() ? QVariant() : QVariant(alias));
}
QDateTime WBReminder::firedDate() const
{
    return value(QStringLiteral("firedDate")).toDateTime();
}
void WBReminder::setFiredDate(const QDateTime& date)
{
    setValue(QStringLiteral("firedDate"), date.isValid() ? QVariant(date) : QVariant());
}
int WBReminder::recurDays() const
{
    return value(QStringLiteral("recurDays")).toInt();
}
void WBReminder::setRecurDays(int recurDays)
{
    setValue(QStringLiteral("recurDays"), recurDays);
}
bool WBReminder::deleted() const
{
    return value(QStringLiteral("deleted")).toBool();
}
void WBReminder::setDeleted(bool deleted)
{
    // Only marks the reminder; the object itself stays.
    setValue(QStringLiteral("deleted"), deleted);
}
QDateTime WBReminder::scheduledDate() const
{
    const QDateTime date = value(QStringLiteral("scheduledDate")).toDateTime();
    // Also logged when the date is read on the way to the next occurrence or its text.
    WBLog(QStringLiteral("scheduledDate: %1").arg(date.toString(Qt::ISODateWithMs)));
    return date;
}
void WBReminder::setScheduledDate(const QDateTime& date)
{
    WBLog(QStringLiteral("setting scheduledDate: %1").arg(date.toString(Qt::ISODateWithMs)));
    setValue(QStringLiteral("scheduledDate"), date.isValid() ? QVariant(date) : QVariant());
}

QString WBReminder::path() const
{
    const QByteArray record = alias();
    if (record.isEmpty())
        return QString();
    // Resolved and checked on disk at each call, so the answer can change although the stored
    // record has not. A folder, or a record that resolves to nothing, gives an empty path.
    const QString resolved = WBAlias::resolve(record);
    return QFileInfo(resolved).isFile() ? resolved : QString();
}

void WBReminder::setPath(const QString& path)
{
    setAlias(path.isEmpty() ? QByteArray() : WBAlias::dataFromPath(path));
}

bool WBReminder::isRecurring() const
{
    // For example 100010 has the digits for Monday (10) and Friday (100000), while 0 selects no
    // day and means one-shot.
    return WBDateAdditions::selectsAWeekday(recurDays());
}

QDateTime WBReminder::nextScheduledDate(const QDateTime& now, const QTimeZone& zone) const
{
    return WBDateAdditions::nextRecurringDate(scheduledDate(), recurDays(), now, zone);
}

QDateTime WBReminder::nextScheduledDate() const
{
    return nextScheduledDate(QDateTime::currentDateTime());
}

QString WBReminder::dateString(const QDateTime& now) const
{
    // The same now picks the occurrence and words it, so the two cannot disagree around midnight.
    return texts().dateString(nextScheduledDate(now), now);
}

QString WBReminder::firedDateString() const
{
    return texts().firedDateString(firedDate());
}

QString WBReminder::recurringDaysOfWeek() const
{
    return texts().recurringDaysOfWeek(recurDays());
}

QVariant WBReminder::valueForKey(const QString& key) const
{
    // Derived keys have no stored value and are answered here; other keys go to the base class.
    if (key == QLatin1String("path"))
        return path();
    if (key == QLatin1String("nextScheduledDate"))
        return nextScheduledDate();
    if (key == QLatin1String("dateString"))
        return dateString(QDateTime::currentDateTime());
    if (key == QLatin1String("firedDateString"))
        return firedDateString();
    if (key == QLatin1String("recurringDaysOfWeek"))
        return recurringDaysOfWeek();
    return WBManagedObject::valueForKey(key);
}
