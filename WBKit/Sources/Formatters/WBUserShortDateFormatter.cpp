/*
 * Supplies the user's short date format alone, without a time part.
 */
#include "WBUserShortDateFormatter.h"

QString WBUserShortDateFormatter::dateFormat() const
{
    return userFormat(QStringLiteral("NSShortDateFormatString"));
}
