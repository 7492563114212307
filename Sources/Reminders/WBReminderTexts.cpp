/*
 * Turns dates and weekday values into the texts of a reminder. The constructor gives a time-only
 * and a full-date formatter the same locale and zone and takes the weekday names from the first;
 * the text methods then only read them.
 */
#include "WBReminderTexts.h"

#include "WBDateAdditions.h"
#include "WBLocalizedString.h"

WBReminderTexts::WBReminderTexts(const QTimeZone& zone, const QString& localeName) : mZone(zone)
{
    for (WBDateFormatter* formatter : {&mShortTime, &mLongDate}) {
        formatter->setLocaleName(localeName);
        formatter->setTimeZone(zone);
    }
    mShortTime.setDateStyle(WBDateFormatter::NoStyle);
    mShortTime.setTimeStyle(WBDateFormatter::ShortStyle);
    mLongDate.setDateStyle(WBDateFormatter::FullStyle);
    mLongDate.setTimeStyle(WBDateFormatter::ShortStyle);
    mWeekdayNames = mShortTime.shortWeekdaySymbols();
}

QString WBReminderTexts::dateString(const QDateTime& date, const QDateTime& now) const
{
    if (!date.isValid())
        return QString();
    // Calendar days count, not elapsed hours, and in the formatters' zone: at 00:30 a date 40
    // minutes back is already "Yesterday".
    const QDate day = date.toTimeZone(mZone).date();
    const QDate today = now.toTimeZone(mZone).date();
    QString word;
    if (day == today)
        word = WBLocalizedString("Today");
    else if (day == today.addDays(-1))
        word = WBLocalizedString("Yesterday");
    else if (day == today.addDays(1))
        word = WBLocalizedString("Tomorrow");
    if (word.isEmpty())
        return mLongDate.stringFromDate(date);
    return QStringLiteral("%1, %2").arg(word, mShortTime.stringFromDate(date));
}

QString WBReminderTexts::firedDateString(const QDateTime& firedDate) const
{
    if (!firedDate.isValid())
        return QString();
    return WBLocalizedString("It's %1").arg(mShortTime.stringFromDate(firedDate));
}

QString WBReminderTexts::recurringDaysOfWeek(int recurDays) const
{
    // This compares with the decimal number 1111111, not with a bit mask.
    if (recurDays == 1111111)
        return WBLocalizedString("Everyday");
    // The flag's index is also the index into mWeekdayNames, so both must begin with the same
    // weekday.
    const std::array<bool, 7> flags = WBDateAdditions::arrayFromRecurringDaysOfWeek(recurDays);
    QStringList names;
    for (std::size_t day = 0; day < flags.size(); ++day)
        if (flags[day])
            names << mWeekdayNames.value(qsizetype(day));
    if (names.isEmpty())
        return QString();
    return WBLocalizedString("Every %1").arg(names.join(QStringLiteral(", ")));
}
