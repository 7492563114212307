/*
 * Connects the field formatter interface to the percent-escape format, and looks up the user's
 * format strings. Each conversion builds a fresh WBPercentDateFormat from the current format,
 * locale and zone, so changed settings apply at the next call.
 */
#include "WBPercentDateFormatter.h"

#include "WBLocalizedString.h"
#include "WBPercentDateFormat.h"
#include "WBUserDefaults.h"

WBPercentDateFormatter::WBPercentDateFormatter(const QString& format, bool allowsNaturalLanguage)
    : mFormat(format), mAllowsNaturalLanguage(allowsNaturalLanguage)
{
}

QString WBPercentDateFormatter::stringForObjectValue(const QVariant& value) const
{
    QDateTime date;
    if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime();
    else if (value.typeId() == QMetaType::QDate)
        date = value.toDate().startOfDay(mZone);
    else
        return QString();
    // dateFormat() is virtual, so a subclass's format is used here and in parsing.
    return WBPercentDateFormat(dateFormat(), mLocale, mZone).stringFromDate(date);
}

bool WBPercentDateFormatter::getObjectValueForStringErrorDescription(QVariant* value,
                                                                     const QString& string,
                                                                     QString* error) const
{
    const std::optional<QDateTime> date =
        WBPercentDateFormat(dateFormat(), mLocale, mZone).dateFromString(string);
    // A failed read leaves *value alone.
    if (!date) {
        if (error != nullptr)
            *error = WBLocalizedString("Couldn't convert to date");
        return false;
    }
    if (value != nullptr)
        *value = *date;
    return true;
}

QString WBPercentDateFormatter::userFormat(const QString& key)
{
    const QString format = WBUserDefaults::standardUserDefaults().stringForKey(key);
    // An empty stored format counts as none.
    if (!format.isEmpty())
        return format;
    if (key == QLatin1String("NSTimeFormatString"))
        return WBPercentDateFormat::localeTimeFormat();
    // This key falls back to a fixed layout, such as "Friday, March 1, 2024" in English; keys not
    // named here get the locale's date format.
    if (key == QLatin1String("NSDateFormatString"))
        return QStringLiteral("%A, %B %e, %Y");
    return WBPercentDateFormat::localeDateFormat();
}
