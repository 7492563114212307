#pragma once

#include "WBPersistentStore.h"

// A store kept in one XML file, rewritten whole and atomically at every save.
class WBXMLStore : public WBPersistentStore
{
public:
    using WBPersistentStore::WBPersistentStore;

    QString type() const override { return QStringLiteral("XML"); }
    bool load(WBStoreError* error) override;

protected:
    bool writeChanges(const WBStoreChanges& changes, WBStoreError* error) override;

private:
    bool write(const QHash<QString, EntityRows>& rows, WBStoreError* error);
    QString fileName() const;
};
