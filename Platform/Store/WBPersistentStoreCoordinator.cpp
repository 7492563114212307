/*
 * Opens store files for one model and finds them again by path, identifier or entity. A store
 * joins the list only after its load succeeded, so the lookups never return one that failed to
 * open. They go through the stores in the order they were added and return the first match, or
 * null.
 */
#include "WBPersistentStoreCoordinator.h"

#include "WBManagedObjectModel.h"
#include "WBSQLiteStore.h"
#include "WBXMLStore.h"

#include <QFileInfo>

namespace {

// A file that does not exist has no canonical path, so its folder is resolved instead and the name
// appended. With /link pointing to /data, a missing /link/a.xml becomes /data/a.xml.
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

} // namespace

WBPersistentStoreCoordinator::WBPersistentStoreCoordinator(
    std::shared_ptr<const WBManagedObjectModel> model)
    : mModel(std::move(model))
{
}

WBPersistentStoreCoordinator::~WBPersistentStoreCoordinator() = default;

WBPersistentStore* WBPersistentStoreCoordinator::addPersistentStore(WBStoreType type,
                                                                    const QString& configuration,
                                                                    const QString& path,
                                                                    WBStoreError* error)
{
    auto entities = mModel->entitiesForConfiguration(configuration);
    std::unique_ptr<WBPersistentStore> store;
    if (type == WBStoreType::XML)
        store = std::make_unique<WBXMLStore>(path, configuration, std::move(entities));
    else
        store = std::make_unique<WBSQLiteStore>(path, configuration, std::move(entities));
    if (!store->load(error)) {
        // The code is filled in only when the store gave none, so a wrong format stays
        // distinguishable from other failures.
        if (error && error->code == 0)
            error->code = WBStoreErrorCode::CouldNotOpen;
        return nullptr;
    }
    mStores.push_back(std::move(store));
    // The pointer stays valid while the coordinator lives, since the vector moves only the owning
    // pointers when it grows.
    return mStores.back().get();
}

std::vector<WBPersistentStore*> WBPersistentStoreCoordinator::persistentStores() const
{
    std::vector<WBPersistentStore*> result;
    for (const auto& store : mStores)
        result.push_back(store.get());
    return result;
}

WBPersistentStore* WBPersistentStoreCoordinator::persistentStoreForPath(const QString& path) const
{
    const QString wanted = resolved(path);
    // The plain comparison comes first and spares resolving the store's path on an exact match.
    for (const auto& store : mStores)
        if (store->path() == path || resolved(store->path()) == wanted)
            return store.get();
    return nullptr;
}

WBPersistentStore*
WBPersistentStoreCoordinator::persistentStoreWithIdentifier(const QString& identifier) const
{
    // Case is ignored because an object URI may spell the hexadecimal digits of the identifier
    // either way.
    for (const auto& store : mStores)
        if (store->identifier().compare(identifier, Qt::CaseInsensitive) == 0)
            return store.get();
    return nullptr;
}

WBPersistentStore*
WBPersistentStoreCoordinator::persistentStoreForEntity(const WBEntityDescription* entity) const
{
    for (const auto& store : mStores)
        if (store->holdsEntity(entity))
            return store.get();
    return nullptr;
}
