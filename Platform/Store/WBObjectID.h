#pragma once

#include <QString>

// The permanent identity of a stored object: its store, entity and primary key.
struct WBObjectID
{
    QString storeIdentifier;
    QString entityName;
    qint64 primaryKey = 0;

    bool isValid() const { return primaryKey > 0; }
    // x-warblet-store://<store UUID>/<Entity>/p<N>
    QString uriString() const;
    // The identity a URI string names; an invalid one when the string is not such a URI.
    static WBObjectID fromURIString(const QString& uri);

    bool operator==(const WBObjectID& other) const = default;
};

size_t qHash(const WBObjectID& id, size_t seed = 0);
