#pragma once

#include "WBStoreTypes.h"

#include <QString>

#include <memory>
#include <vector>

// The store files that hold one model's objects, and the kinds of file a store is.

class WBEntityDescription;
class WBManagedObjectModel;
class WBPersistentStore;

enum class WBStoreType
{
    XML,
    SQLite
};

// The stores of one model, one per configuration and file.
class WBPersistentStoreCoordinator
{
public:
    explicit WBPersistentStoreCoordinator(std::shared_ptr<const WBManagedObjectModel> model);
    ~WBPersistentStoreCoordinator();

    const WBManagedObjectModel* managedObjectModel() const { return mModel.get(); }

    // Opens (or creates) the file and reads it; none, with the error, when that fails. A file
    // that failed is left as it is.
    WBPersistentStore* addPersistentStore(WBStoreType type, const QString& configuration,
                                          const QString& path, WBStoreError* error = nullptr);
    std::vector<WBPersistentStore*> persistentStores() const;
    // The store of that file; paths are compared after resolving symbolic links.
    WBPersistentStore* persistentStoreForPath(const QString& path) const;
    WBPersistentStore* persistentStoreWithIdentifier(const QString& identifier) const;
    WBPersistentStore* persistentStoreForEntity(const WBEntityDescription* entity) const;

private:
    std::shared_ptr<const WBManagedObjectModel> mModel;
    std::vector<std::unique_ptr<WBPersistentStore>> mStores;
};
