/*
 * Keeps the saved rows of a store in memory and leaves the file format to subclasses. A save goes
 * to the subclass's writeChanges first and reaches mRows only when that succeeds, so memory and
 * file stay in step. Primary keys are counted per entity in mLastPrimaryKey, which noteLoadedKeys
 * raises to cover the rows a load has read.
 */
#include "WBPersistentStore.h"

#include "WBProgrammingError.h"

WBPersistentStore::WBPersistentStore(const QString& path, const QString& configuration,
                                     std::vector<const WBEntityDescription*> entities)
    : mPath(path), mConfiguration(configuration), mEntities(std::move(entities))
{
}

WBPersistentStore::~WBPersistentStore() = default;

bool WBPersistentStore::holdsEntity(const WBEntityDescription* entity) const
{
    return std::find(mEntities.begin(), mEntities.end(), entity) != mEntities.end();
}

const WBPersistentStore::EntityRows& WBPersistentStore::rows(const QString& entityName) const
{
    static const EntityRows none;
    const auto found = mRows.constFind(entityName);
    return found == mRows.constEnd() ? none : *found;
}

qint64 WBPersistentStore::allocatePrimaryKey(const QString& entityName)
{
    // An entity without an entry starts at 0, so its first key is 1.
    return ++mLastPrimaryKey[entityName];
}

bool WBPersistentStore::save(const WBStoreChanges& changes, WBStoreError* error)
{
    if (changes.inserted.empty() && changes.updated.empty() && changes.deleted.empty())
        return true;
    if (!writeChanges(changes, error)) {
        // A more specific code set by the subclass is kept.
        if (error && error->code == 0)
            error->code = WBStoreErrorCode::CouldNotSave;
        return false;
    }
    apply(mRows, changes);
    return true;
}

void WBPersistentStore::apply(QHash<QString, EntityRows>& rows, const WBStoreChanges& changes)
{
    // Each row is replaced as a whole, so an updated row must carry all its values, not just the
    // changed ones.
    for (const auto& [entity, key] : changes.deleted)
        rows[entity->name()].erase(key);
    for (const auto& [entity, row] : changes.inserted)
        rows[entity->name()][row.primaryKey] = row.values;
    for (const auto& [entity, row] : changes.updated)
        rows[entity->name()][row.primaryKey] = row.values;
}

QHash<QString, WBPersistentStore::EntityRows>
WBPersistentStore::rowsAfter(const WBStoreChanges& changes) const
{
    // The copy shares its data with mRows until apply changes it, so mRows itself stays as it was.
    QHash<QString, EntityRows> rows = mRows;
    apply(rows, changes);
    return rows;
}

void WBPersistentStore::fail(WBStoreError* error, const QString& description, const QString& detail,
                             int code) const
{
    if (error)
        *error = {description, detail, code};
}

void WBPersistentStore::noteLoadedKeys()
{
    // The map is sorted, so its last key is the highest. With 7 noted and 5 the highest row, 7
    // stays and the next key is 8.
    for (auto it = mRows.cbegin(); it != mRows.cend(); ++it)
        if (!it->empty())
            mLastPrimaryKey[it.key()] =
                std::max(mLastPrimaryKey.value(it.key()), it->rbegin()->first);
}
