/*
 * Reads the user's name from the password database and the address from the environment, anew on
 * each call.
 */
#include "WBMeCard.h"

#include <pwd.h>
#include <unistd.h>

namespace WBMeCard {

QString fullName()
{
    // The entry lies in static storage that a later getpwuid() may overwrite, so the name is
    // copied out at once.
    const passwd* entry = getpwuid(getuid());
    if (!entry || !entry->pw_gecos)
        return QString();
    return QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
}

QString firstEmailAddress()
{
    return qEnvironmentVariable("EMAIL").trimmed();
}

QString formattedAddress()
{
    const QString address = firstEmailAddress();
    if (address.isEmpty())
        return QString();
    const QString name = fullName();
    return name.isEmpty() ? address : QStringLiteral("%1 <%2>").arg(name, address);
}

} // namespace WBMeCard
