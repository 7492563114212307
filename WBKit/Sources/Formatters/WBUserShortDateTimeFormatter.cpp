/*
 * Joins the user's short date format and time format with one space.
 */
#include "WBUserShortDateTimeFormatter.h"

QString WBUserShortDateTimeFormatter::dateFormat() const
{
    return userFormat(QStringLiteral("NSShortDateFormatString")) + QLatin1Char(' ') +
           userFormat(QStringLiteral("NSTimeFormatString"));
}
