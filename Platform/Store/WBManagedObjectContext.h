#pragma once

#include "WBFetchRequest.h"
#include "WBStoreObject.h"
#include "WBStoreTypes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class WBEntityDescription;
class WBPersistentStore;
class WBPersistentStoreCoordinator;
struct WBStoreRow;
class WBUndoStack;

// The one place where store objects live and change. It reads a store's rows into objects the
// first time the store is used, sees its own unsaved changes in fetches, writes them at save,
// records their inverses with its undo manager and announces them once per event pass.
class WBManagedObjectContext : public QObject
{
    Q_OBJECT

public:
    // Posted with the context as object; "inserted", "updated" and "deleted" hold a
    // QList<WBStoreObject*> each, present when not empty.
    static const QString ObjectsDidChangeNotification;

    explicit WBManagedObjectContext(WBPersistentStoreCoordinator* coordinator,
                                    QObject* parent = nullptr);
    ~WBManagedObjectContext() override;

    WBPersistentStoreCoordinator* persistentStoreCoordinator() const { return mCoordinator; }
    WBUndoStack* undoManager() const { return mUndoManager.get(); }

    // A new object in the given store (by default the store of the entity's configuration); none
    // when no such store was added.
    WBStoreObject* insertNewObject(const QString& entityName, WBPersistentStore* store = nullptr);
    // Marks the object deleted and nullifies every relationship pointing at it; the store forgets
    // it at the next save.
    void deleteObject(WBStoreObject* object);

    // Current values, unsaved changes included; deleted objects never match.
    QList<WBStoreObject*> executeFetchRequest(const WBFetchRequest& request,
                                              WBStoreError* error = nullptr);
    WBStoreObject* objectWithID(const WBObjectID& id);
    WBStoreObject* objectWithURI(const QString& uri);

    // Records the inverses of the changes so far with the undo manager and posts the change
    // notification for them; runs by itself at the end of each event pass that changed something.
    void processPendingChanges();

    bool hasChanges() const;
    const QSet<WBStoreObject*>& insertedObjectsSet() const { return mInserted; }
    const QSet<WBStoreObject*>& updatedObjectsSet() const { return mUpdated; }
    const QSet<WBStoreObject*>& deletedObjectsSet() const { return mDeleted; }

    // Validates the deletions and writes every store's changes. A failure leaves the changes of
    // the stores not yet written in the context.
    bool save(WBStoreError* error = nullptr);
    // Runs the object's awakeFromFetch again (transient state starts over); unsaved changes stay.
    void refreshObject(WBStoreObject* object);

    // Editors with uncommitted input register here; commitEditing asks each one to commit.
    void addEditor(QObject* editor, std::function<bool()> commit);
    bool commitEditing();

signals:
    // A key of an object changed (also each key that depends on it).
    void objectDidChangeValue(WBStoreObject* object, const QString& key);
    // A to-many relationship of an object changed by a set mutation.
    void objectDidMutateSet(WBStoreObject* object, const QString& key, WBSetMutation mutation);

private:
    friend class WBStoreObject;

    struct OldValues
    {
        QHash<int, QVariant> attributes;
        QHash<int, WBStoreObject*> toOne;
    };
    struct PendingUndo
    {
        std::vector<WBStoreObject*> inserted;
        std::vector<WBStoreObject*> deleted;
        std::vector<WBStoreObject*> changedOrder;
        QHash<WBStoreObject*, OldValues> changed;
        bool isEmpty() const { return inserted.empty() && deleted.empty() && changed.isEmpty(); }
    };
    using KeyIndex = QHash<qint64, WBStoreObject*>;

    void assertOwnThread() const;
    void setAttribute(WBStoreObject* object, int index, const QVariant& value);
    void setToOne(WBStoreObject* object, int index, WBStoreObject* destination);
    void mutateToMany(WBStoreObject* object, int index, WBSetMutation mutation,
                      const QList<WBStoreObject*>& objects);
    void announceChange(WBStoreObject* object, const QString& key);
    void markChanged(WBStoreObject* object, const QString& key);
    OldValues& oldValuesOf(WBStoreObject* object);
    void undeleteObject(WBStoreObject* object);
    void flushUndo();
    void postChanges();
    void scheduleProcessing();

    void materialize(WBPersistentStore* store);
    WBStoreObject* registerObject(const WBEntityDescription* entity, WBPersistentStore* store,
                                  qint64 primaryKey);
    KeyIndex& keyIndex(const WBPersistentStore* store, const WBEntityDescription* entity);
    WBStoreRow rowOf(const WBStoreObject* object) const;

    WBPersistentStoreCoordinator* mCoordinator;
    std::unique_ptr<WBUndoStack> mUndoManager;
    std::vector<std::unique_ptr<WBStoreObject>> mObjects;
    QHash<const WBEntityDescription*, std::vector<WBStoreObject*>> mObjectsByEntity;
    std::map<std::pair<const WBPersistentStore*, const WBEntityDescription*>, KeyIndex> mKeys;
    QSet<const WBPersistentStore*> mMaterialized;

    QSet<WBStoreObject*> mInserted;
    QSet<WBStoreObject*> mUpdated;
    QSet<WBStoreObject*> mDeleted;

    PendingUndo mPendingUndo;
    QList<WBStoreObject*> mNotifyInserted;
    QList<WBStoreObject*> mNotifyUpdated;
    QList<WBStoreObject*> mNotifyDeleted;
    QSet<WBStoreObject*> mNotifyInsertedSet;
    QSet<WBStoreObject*> mNotifyUpdatedSet;
    QSet<WBStoreObject*> mNotifyDeletedSet;
    bool mProcessingScheduled = false;

    std::vector<std::pair<QPointer<QObject>, std::function<bool()>>> mEditors;
};
