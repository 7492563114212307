/*
 * Joins the user's date and time formats, separated by one space.
 */
#include "WBUserLongDateTimeFormatter.h"

QString WBUserLongDateTimeFormatter::dateFormat() const
{
    return userFormat(QStringLiteral("NSDateFormatString")) + QLatin1Char(' ') +
           userFormat(QStringLiteral("NSTimeFormatString"));
}
