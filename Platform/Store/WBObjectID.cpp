/*
 * Turns an object's identity into a URI string and back, and hashes the same three fields that
 * equality compares.
 */
#include "WBObjectID.h"

#include <QHashFunctions>
#include <QRegularExpression>

QString WBObjectID::uriString() const
{
    return QStringLiteral("x-warblet-store://%1/%2/p%3")
        .arg(storeIdentifier, entityName, QString::number(primaryKey));
}

WBObjectID WBObjectID::fromURIString(const QString& uri)
{
    // The key has no leading zero and at most 18 digits, so it is positive and cannot overflow a
    // qint64.
    static const QRegularExpression pattern(QStringLiteral(
        "^x-warblet-store://([0-9A-Fa-f-]+)/([A-Za-z][A-Za-z0-9_]*)/p([1-9][0-9]{0,17})$"));
    const auto match = pattern.match(uri);
    if (!match.hasMatch())
        return {};
    return {match.captured(1), match.captured(2), match.captured(3).toLongLong()};
}

size_t qHash(const WBObjectID& id, size_t seed)
{
    return qHashMulti(seed, id.storeIdentifier, id.entityName, id.primaryKey);
}
