#pragma once

#include "WBEntityDescription.h"
#include "WBStoreTypes.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

// One stored object: its attribute values in model order, then the primary keys of its to-one
// destinations (invalid for none).
struct WBStoreRow
{
    qint64 primaryKey = 0;
    std::vector<QVariant> values;
};

// What one save writes to one store.
struct WBStoreChanges
{
    std::vector<std::pair<const WBEntityDescription*, WBStoreRow>> inserted;
    std::vector<std::pair<const WBEntityDescription*, WBStoreRow>> updated;
    std::vector<std::pair<const WBEntityDescription*, qint64>> deleted;
};

// A file holding the objects of one configuration. The saved rows are kept in memory; a store
// that failed to load is discarded and never written.
class WBPersistentStore
{
public:
    using EntityRows = std::map<qint64, std::vector<QVariant>>;

    WBPersistentStore(const QString& path, const QString& configuration,
                      std::vector<const WBEntityDescription*> entities);
    virtual ~WBPersistentStore();

    virtual QString type() const = 0;
    virtual bool load(WBStoreError* error) = 0;

    QString path() const { return mPath; }
    QString configuration() const { return mConfiguration; }
    QString identifier() const { return mIdentifier; }
    const std::vector<const WBEntityDescription*>& entities() const { return mEntities; }
    bool holdsEntity(const WBEntityDescription* entity) const;

    const EntityRows& rows(const QString& entityName) const;
    // A new key, never given before in this store.
    qint64 allocatePrimaryKey(const QString& entityName);
    // Writes the changes; the kept rows change only when the write succeeded.
    bool save(const WBStoreChanges& changes, WBStoreError* error);

protected:
    virtual bool writeChanges(const WBStoreChanges& changes, WBStoreError* error) = 0;
    static void apply(QHash<QString, EntityRows>& rows, const WBStoreChanges& changes);
    // The rows as they will be after the changes (a copy).
    QHash<QString, EntityRows> rowsAfter(const WBStoreChanges& changes) const;
    // Without a code the error gets the code of what failed: opening or saving.
    void fail(WBStoreError* error, const QString& description, const QString& detail,
              int code = 0) const;
    // The highest key given in each entity, at least the highest key stored.
    void noteLoadedKeys();

    QString mPath;
    QString mConfiguration;
    QString mIdentifier;
    std::vector<const WBEntityDescription*> mEntities;
    QHash<QString, EntityRows> mRows;
    QHash<QString, qint64> mLastPrimaryKey;
};
