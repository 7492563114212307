/*
 * Keeps the object graph of the stores in memory, tracks its changes and writes them back. A
 * store's rows become linked objects on first use, and fetches then run over those objects. Each
 * change goes into three records: the sets of what save must write, the lists of what observers
 * are told, and the old values that undo needs. The last two are emptied once per event loop turn
 * or by a direct processPendingChanges, while the save sets last until their store has been saved.
 * Objects are owned by mObjects and stay there after deletion, so raw pointers in undo steps
 * remain usable.
 */
#include "WBManagedObjectContext.h"

#include "WBEntityDescription.h"
#include "WBLocalizedString.h"
#include "WBManagedObjectModel.h"
#include "WBNotificationCenter.h"
#include "WBPersistentStore.h"
#include "WBPersistentStoreCoordinator.h"
#include "WBProgrammingError.h"
#include "WBUndoStack.h"

#include <QThread>
#include <QTimer>

#include <algorithm>

const QString WBManagedObjectContext::ObjectsDidChangeNotification =
    QStringLiteral("NSManagedObjectContextObjectsDidChangeNotification");

namespace {

// Brings a value to the attribute's declared type, so that comparing and saving see one form: the
// string "12" becomes the number 12 for an Integer32. No value stays no value, a date that cannot
// be read becomes no value, and dates are kept in UTC.
QVariant coerce(const QVariant& value, WBAttributeType type)
{
    if (!value.isValid())
        return QVariant();
    switch (type) {
    case WBAttributeType::String:
        return QVariant(value.toString());
    case WBAttributeType::Integer32:
        return QVariant(value.toInt());
    case WBAttributeType::Integer64:
        return QVariant(value.toLongLong());
    case WBAttributeType::Double:
        return QVariant(value.toDouble());
    case WBAttributeType::Boolean:
        return QVariant(value.toBool());
    case WBAttributeType::Date: {
        const QDateTime date = value.toDateTime();
        return date.isValid() ? QVariant(date.toUTC()) : QVariant();
    }
    case WBAttributeType::Binary:
        return QVariant(value.toByteArray());
    }
    return QVariant();
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    // Qt's == treats a null and an empty string as equal. The extra test makes a step from one to
    // the other count as a change.
    if (a.typeId() == QMetaType::QString)
        return a.toString() == b.toString() && a.toString().isNull() == b.toString().isNull();
    return a == b;
}

// The set answers membership quickly and the list keeps the order of arrival. The two must hold
// the same items, so change them only through removeFrom and addTo, or clear them together.
template <typename T> void removeFrom(QList<T>& list, QSet<T>& set, T item)
{
    if (set.remove(item))
        list.removeOne(item);
}

template <typename T> void addTo(QList<T>& list, QSet<T>& set, T item)
{
    if (!set.contains(item)) {
        set.insert(item);
        list.append(item);
    }
}

} // namespace

// Q_ASSERT_X is compiled out when Qt's debug checks are off, so callers have to keep to the thread
// themselves.
void WBManagedObjectContext::assertOwnThread() const
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "WBManagedObjectContext",
               "the context is used on its own thread only");
}

WBManagedObjectContext::WBManagedObjectContext(WBPersistentStoreCoordinator* coordinator,
                                               QObject* parent)
    : QObject(parent), mCoordinator(coordinator), mUndoManager(std::make_unique<WBUndoStack>())
{
    // Lets the undo stack have the collected changes registered at its checkpoints, without
    // waiting for the event loop.
    mUndoManager->setCheckpointHandler([this] { flushUndo(); });
}

WBManagedObjectContext::~WBManagedObjectContext()
{
    // The handler and the undo steps capture this context and its objects. The handler is cleared
    // first, so tearing down the stack cannot call flushUndo, and the stack goes while the objects
    // still exist.
    mUndoManager->setCheckpointHandler({});
    mUndoManager.reset();
}

// Without a given store, the coordinator picks one for the entity; the result is null if it has
// none. The new object is registered at once, so fetches find it before it is saved.
WBStoreObject* WBManagedObjectContext::insertNewObject(const QString& entityName,
                                                       WBPersistentStore* store)
{
    assertOwnThread();
    const WBEntityDescription* entity = mCoordinator->managedObjectModel()->entity(entityName);
    WBAssert(entity != nullptr, QStringLiteral("no entity named %1").arg(entityName));
    if (!store)
        store = mCoordinator->persistentStoreForEntity(entity);
    if (!store)
        return nullptr;
    WBAssert(
        store->holdsEntity(entity),
        QStringLiteral("the store of %1 cannot hold %2").arg(store->configuration(), entityName));
    // Existing rows are loaded before the object is added. If the load came after a save, the new
    // row could be read back as a second object with the same key.
    materialize(store);
    WBStoreObject* object = registerObject(entity, store, store->allocatePrimaryKey(entityName));
    // registerObject leaves the values empty, so the defaults are appended in attribute order to
    // make index i of mValues match attribute i.
    for (const auto& attribute : entity->attributes())
        object->mValues.push_back(coerce(attribute.defaultValue, attribute.type));
    mInserted.insert(object);
    mPendingUndo.inserted.push_back(object);
    addTo(mNotifyInserted, mNotifyInsertedSet, object);
    scheduleProcessing();
    // Runs last, when values, links and change records are in place, so the object can set its own
    // attributes here. Such changes stay part of the insertion and do not list it as updated.
    object->awakeFromInsert();
    return object;
}

// Marks the object deleted and detaches it from its neighbours, but keeps it in memory with its
// own values and links, from which undeleteObject can restore it. A second delete does nothing.
void WBManagedObjectContext::deleteObject(WBStoreObject* object)
{
    assertOwnThread();
    WBAssert(object && object->mContext == this,
             QStringLiteral("deleting an object of another context"));
    if (object->mDeleted)
        return;
    object->mDeleted = true;
    // Only a stored object needs a delete written. One that was never saved just leaves mInserted,
    // and the store hears nothing of it.
    if (object->mInStore) {
        mUpdated.remove(object);
        mDeleted.insert(object);
    } else {
        mInserted.remove(object);
    }
    // An insertion and a deletion in the same pass cancel out: observers hear of neither. If the
    // insertion was already announced, the deletion is announced too.
    if (mNotifyInsertedSet.contains(object)) {
        removeFrom(mNotifyInserted, mNotifyInsertedSet, object);
    } else {
        removeFrom(mNotifyUpdated, mNotifyUpdatedSet, object);
        addTo(mNotifyDeleted, mNotifyDeletedSet, object);
    }
    mPendingUndo.deleted.push_back(object);

    // Nullify: the deleted object keeps its own relationships; the other sides forget it.
    const WBEntityDescription& entity = *object->mEntity;
    const auto* model = mCoordinator->managedObjectModel();
    for (size_t i = 0; i < entity.toOneRelationships().size(); ++i) {
        WBStoreObject* destination = object->mToOne[i];
        const auto& relationship = entity.toOneRelationships()[i];
        if (!destination || relationship.inverse.isEmpty())
            continue;
        const int inverse =
            model->entity(relationship.destination)->toManyIndex(relationship.inverse);
        // The destination's set is not put among the old values, because undeleteObject rebuilds
        // it from the to-one link that the deleted object keeps.
        if (inverse >= 0 && destination->mToMany[inverse].remove(object))
            markChanged(destination, relationship.inverse);
    }
    for (size_t i = 0; i < entity.toManyRelationships().size(); ++i) {
        const auto& relationship = entity.toManyRelationships()[i];
        const auto* destinationEntity = model->entity(relationship.destination);
        const int inverse = destinationEntity->toOneIndex(relationship.inverse);
        // A copy, because markChanged tells observers, who may change the live set during the
        // loop. The members themselves are not deleted; they lose only their link to this object.
        const QSet<WBStoreObject*> members = object->mToMany[i];
        for (WBStoreObject* member : members) {
            if (inverse < 0 || member->mToOne[inverse] != object)
                continue;
            oldValuesOf(member).toOne.insert(inverse, object);
            member->mToOne[inverse] = nullptr;
            markChanged(member, relationship.inverse);
        }
    }
    scheduleProcessing();
}

// Reverses deleteObject for an undo step. It puts the object back into the sets of its to-one
// destinations; members that pointed at the object get their links back from the old values in the
// same undo step.
void WBManagedObjectContext::undeleteObject(WBStoreObject* object)
{
    if (!object->mDeleted)
        return;
    object->mDeleted = false;
    // A stored object goes to mUpdated because deletion took it out of there and may have dropped
    // unsaved edits. If the deletion has been saved, mInStore is false and the object is written
    // again as an insertion under its old key.
    if (object->mInStore) {
        mDeleted.remove(object);
        mUpdated.insert(object);
    } else {
        mInserted.insert(object);
    }
    // Deleted and restored within one pass, the object was never gone for observers, so it is
    // announced as updated. Otherwise they have been told of its deletion, or not yet of its
    // insertion, and it is announced as inserted.
    if (mNotifyDeletedSet.contains(object)) {
        removeFrom(mNotifyDeleted, mNotifyDeletedSet, object);
        addTo(mNotifyUpdated, mNotifyUpdatedSet, object);
    } else {
        addTo(mNotifyInserted, mNotifyInsertedSet, object);
    }
    // Recorded as an insertion, so reversing this step deletes the object again.
    mPendingUndo.inserted.push_back(object);

    const WBEntityDescription& entity = *object->mEntity;
    const auto* model = mCoordinator->managedObjectModel();
    for (size_t i = 0; i < entity.toOneRelationships().size(); ++i) {
        WBStoreObject* destination = object->mToOne[i];
        const auto& relationship = entity.toOneRelationships()[i];
        if (!destination || relationship.inverse.isEmpty())
            continue;
        const int inverse =
            model->entity(relationship.destination)->toManyIndex(relationship.inverse);
        if (inverse >= 0 && !destination->mToMany[inverse].contains(object)) {
            destination->mToMany[inverse].insert(object);
            markChanged(destination, relationship.inverse);
        }
    }
    scheduleProcessing();
}

// Compares after coercion, so setting an equal value leaves no trace: no undo entry, no
// announcement, nothing to save.
void WBManagedObjectContext::setAttribute(WBStoreObject* object, int index, const QVariant& value)
{
    assertOwnThread();
    const auto& attribute = object->mEntity->attributes()[index];
    QVariant coerced = coerce(value, attribute.type);
    if (sameValue(object->mValues[index], coerced))
        return;
    OldValues& old = oldValuesOf(object);
    // Only the first old value of a pass is kept. Going from "a" to "b" to "c" records "a", and
    // one undo returns to it.
    if (!old.attributes.contains(index))
        old.attributes.insert(index, object->mValues[index]);
    object->mValues[index] = std::move(coerced);
    markChanged(object, attribute.name);
}

// Moves a link and keeps both sides in step. Taking an object from A to B removes it from A's set,
// points it at B, then adds it to B's set, with an announcement after each step. A null
// destination only unlinks, and without a to-many inverse only the object's own side changes.
void WBManagedObjectContext::setToOne(WBStoreObject* object, int index, WBStoreObject* destination)
{
    WBStoreObject* previous = object->mToOne[index];
    if (previous == destination)
        return;
    const auto& relationship = object->mEntity->toOneRelationships()[index];
    const auto* destinationEntity =
        mCoordinator->managedObjectModel()->entity(relationship.destination);
    WBAssert(!destination ||
                 (&destination->entity() == destinationEntity && destination->mContext == this),
             QStringLiteral("%1 must point at a %2 of the same context")
                 .arg(relationship.name, relationship.destination));
    const int inverse = destinationEntity->toManyIndex(relationship.inverse);
    // The old link is stored before the first markChanged, since observers may add entries to the
    // same hash and so invalidate this reference.
    OldValues& old = oldValuesOf(object);
    if (!old.toOne.contains(index))
        old.toOne.insert(index, previous);
    if (previous && inverse >= 0 && previous->mToMany[inverse].remove(object))
        markChanged(previous, relationship.inverse);
    object->mToOne[index] = destination;
    markChanged(object, relationship.name);
    if (destination && inverse >= 0) {
        destination->mToMany[inverse].insert(object);
        markChanged(destination, relationship.inverse);
    }
}

// Edits a to-many set through the members' to-one links, so setToOne does the bookkeeping and undo
// needs no record of the set. A union therefore takes a member away from the object it pointed at
// before.
void WBManagedObjectContext::mutateToMany(WBStoreObject* object, int index, WBSetMutation mutation,
                                          const QList<WBStoreObject*>& objects)
{
    const auto& relationship = object->mEntity->toManyRelationships()[index];
    const auto* destinationEntity =
        mCoordinator->managedObjectModel()->entity(relationship.destination);
    const int inverse = destinationEntity->toOneIndex(relationship.inverse);
    WBAssert(inverse >= 0, QStringLiteral("%1 has no to-one inverse").arg(relationship.name));
    switch (mutation) {
    case WBSetMutation::Union:
        for (WBStoreObject* member : objects)
            setToOne(member, inverse, object);
        break;
    case WBSetMutation::Minus:
        for (WBStoreObject* member : objects)
            if (object->mToMany[index].contains(member))
                setToOne(member, inverse, nullptr);
        break;
    case WBSetMutation::Intersect: {
        const QSet<WBStoreObject*> keep(objects.begin(), objects.end());
        // Walks a copy because setToOne removes members from the live set. With members 1, 2, 3
        // and a given list of 2, 4, the links of 1 and 3 are cleared; 4 is not added.
        const QSet<WBStoreObject*> members = object->mToMany[index];
        for (WBStoreObject* member : members)
            if (!keep.contains(member))
                setToOne(member, inverse, nullptr);
        break;
    }
    }
    // Sent once per call, after the single value announcements, even if the set ended up the same.
    emit objectDidMutateSet(object, relationship.name, mutation);
}

// Follows dependent keys one level only: if C depends on B and B on A, a change of A announces A
// and B but not C.
void WBManagedObjectContext::announceChange(WBStoreObject* object, const QString& key)
{
    emit objectDidChangeValue(object, key);
    for (const QString& dependent : object->mEntity->keysDependingOn(key))
        emit objectDidChangeValue(object, dependent);
}

// Callers change the data first, since observers are told from here at once and may read it.
void WBManagedObjectContext::markChanged(WBStoreObject* object, const QString& key)
{
    // A deleted object must not enter mUpdated, or save would hand the store an update and a
    // delete for one row. An unsaved object is covered by mInserted. Its key is announced in
    // either case.
    if (!object->mDeleted) {
        if (object->mInStore)
            mUpdated.insert(object);
        if (!mNotifyInsertedSet.contains(object))
            addTo(mNotifyUpdated, mNotifyUpdatedSet, object);
    }
    scheduleProcessing();
    announceChange(object, key);
}

// Finds or starts the object's undo entry; changedOrder remembers the order of first change. Use
// the reference before anything can add another entry, because a growing hash moves its contents.
WBManagedObjectContext::OldValues& WBManagedObjectContext::oldValuesOf(WBStoreObject* object)
{
    auto found = mPendingUndo.changed.find(object);
    if (found == mPendingUndo.changed.end()) {
        mPendingUndo.changedOrder.push_back(object);
        found = mPendingUndo.changed.insert(object, OldValues());
    }
    return *found;
}

// Turns the changes collected so far into one undo step. While that step runs, its calls fill a
// fresh mPendingUndo, so the reversal is recorded in the same way and can itself be reversed.
void WBManagedObjectContext::flushUndo()
{
    if (mPendingUndo.isEmpty())
        return;
    PendingUndo pending = std::move(mPendingUndo);
    mPendingUndo = PendingUndo();
    // Registration is tested here, not when a change is made. Changes pending while it is off are
    // dropped and cannot be undone.
    if (!mUndoManager->isUndoRegistrationEnabled())
        return;
    mUndoManager->registerAutomaticUndo([this, pending] {
        // Deleted objects return first, so restored links lead to live objects. Inserted ones are
        // deleted last, when the old links have been put back and fewer objects still point at
        // them.
        for (auto it = pending.deleted.rbegin(); it != pending.deleted.rend(); ++it)
            undeleteObject(*it);
        for (auto it = pending.changedOrder.rbegin(); it != pending.changedOrder.rend(); ++it) {
            const OldValues& old = pending.changed[*it];
            for (auto value = old.toOne.cbegin(); value != old.toOne.cend(); ++value)
                setToOne(*it, value.key(), value.value());
            for (auto value = old.attributes.cbegin(); value != old.attributes.cend(); ++value)
                setAttribute(*it, value.key(), value.value());
        }
        for (auto it = pending.inserted.rbegin(); it != pending.inserted.rend(); ++it)
            deleteObject(*it);
    });
}

// Sends one notification for the whole pass, leaving out empty groups. An object inserted and
// deleted within the pass may leave nothing to send.
void WBManagedObjectContext::postChanges()
{
    if (mNotifyInserted.isEmpty() && mNotifyUpdated.isEmpty() && mNotifyDeleted.isEmpty())
        return;
    QVariantMap userInfo;
    if (!mNotifyInserted.isEmpty())
        userInfo.insert(QStringLiteral("inserted"), QVariant::fromValue(mNotifyInserted));
    if (!mNotifyUpdated.isEmpty())
        userInfo.insert(QStringLiteral("updated"), QVariant::fromValue(mNotifyUpdated));
    if (!mNotifyDeleted.isEmpty())
        userInfo.insert(QStringLiteral("deleted"), QVariant::fromValue(mNotifyDeleted));
    // Cleared before posting, so changes made by an observer collect for the next pass and nothing
    // is sent twice.
    mNotifyInserted.clear();
    mNotifyUpdated.clear();
    mNotifyDeleted.clear();
    mNotifyInsertedSet.clear();
    mNotifyUpdatedSet.clear();
    mNotifyDeletedSet.clear();
    WBNotificationCenter::defaultCenter().post(ObjectsDidChangeNotification, this, userInfo);
}

// Undo is flushed first, so whatever observers change in response goes into a new step and not
// into the one that caused it.
void WBManagedObjectContext::processPendingChanges()
{
    flushUndo();
    postChanges();
}

// Joins all changes of one event loop turn into one pass: ten attribute edits in a row start one
// timer. With this as the timer's context object, Qt drops the call if the context is destroyed
// first.
void WBManagedObjectContext::scheduleProcessing()
{
    if (mProcessingScheduled)
        return;
    mProcessingScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Reset before processing, so a change made by an observer can schedule the next pass.
        mProcessingScheduled = false;
        processPendingChanges();
    });
}

// Tells whether save has something to write. An attribute changed and set back still counts,
// because the object stays in mUpdated; an object inserted and deleted before any save does not.
bool WBManagedObjectContext::hasChanges() const
{
    return !mInserted.isEmpty() || !mUpdated.isEmpty() || !mDeleted.isEmpty();
}

// Runs over objects in memory, so unsaved insertions and edits take part and deleted objects are
// left out. If no store holds the entity, the list is empty and error, when given, says why; an
// empty list alone means no match.
QList<WBStoreObject*> WBManagedObjectContext::executeFetchRequest(const WBFetchRequest& request,
                                                                  WBStoreError* error)
{
    assertOwnThread();
    const WBEntityDescription* entity =
        mCoordinator->managedObjectModel()->entity(request.entityName);
    WBAssert(entity != nullptr, QStringLiteral("no entity named %1").arg(request.entityName));
    WBPersistentStore* store = mCoordinator->persistentStoreForEntity(entity);
    if (!store) {
        if (error)
            *error = {WBLocalizedString("The library could not be read."),
                      QStringLiteral("No store holds %1.").arg(request.entityName)};
        return {};
    }
    materialize(store);
    QList<WBStoreObject*> result;
    auto consider = [&](WBStoreObject* object) {
        if (!object->mDeleted && request.predicate.evaluate(*object))
            result.append(object);
    };
    // A predicate that pins a to-one relationship needs only the inverse set of its object.
    const WBStoreObject* pinned = request.predicate.relationshipHintObject();
    const int toOne = pinned ? entity->toOneIndex(request.predicate.relationshipHintKey()) : -1;
    const int inverse =
        toOne >= 0
            ? pinned->mEntity->toManyIndex(entity->toOneRelationships()[size_t(toOne)].inverse)
            : -1;
    // The shortcut holds only if the inverse set belongs to this context and to the relationship's
    // destination entity; otherwise every object of the entity is tested. The whole predicate is
    // evaluated on both paths.
    if (inverse >= 0 && pinned->mContext == this &&
        pinned->mEntity->name() == entity->toOneRelationships()[size_t(toOne)].destination) {
        for (WBStoreObject* object : pinned->mToMany[size_t(inverse)])
            if (object->mEntity == entity)
                consider(object);
    } else {
        for (WBStoreObject* object : std::as_const(mObjectsByEntity[entity]))
            consider(object);
    }
    // Later descriptors decide only where earlier ones tie. Objects equal in all of them keep the
    // order they were found in, which is unspecified when they come from a QSet.
    if (!request.sortDescriptors.isEmpty())
        std::stable_sort(result.begin(), result.end(), [&](WBStoreObject* a, WBStoreObject* b) {
            for (const auto& sort : request.sortDescriptors)
                if (const int order = sort.compare(*a, *b); order != 0)
                    return order < 0;
            return false;
        });
    // Cut after sorting, so a limit of 3 on five matches gives the first three in the requested
    // order.
    if (request.fetchLimit > 0 && result.size() > request.fetchLimit)
        result.resize(request.fetchLimit);
    return result;
}

// Null stands for an invalid ID, an unknown entity or store, or a key without an object. Deletion
// leaves the key index alone, so a deleted object is still found.
WBStoreObject* WBManagedObjectContext::objectWithID(const WBObjectID& id)
{
    if (!id.isValid())
        return nullptr;
    const WBEntityDescription* entity = mCoordinator->managedObjectModel()->entity(id.entityName);
    WBPersistentStore* store = mCoordinator->persistentStoreWithIdentifier(id.storeIdentifier);
    if (!entity || !store || !store->holdsEntity(entity))
        return nullptr;
    materialize(store);
    return keyIndex(store, entity).value(id.primaryKey);
}

WBStoreObject* WBManagedObjectContext::objectWithURI(const QString& uri)
{
    return objectWithID(WBObjectID::fromURIString(uri));
}

// Validates all deletions before any store is written, then saves store by store. On failure it
// returns false and the unsaved changes stay recorded for another try.
bool WBManagedObjectContext::save(WBStoreError* error)
{
    assertOwnThread();
    processPendingChanges();
    // A copy, because validateForDelete belongs to the object and may change the context while the
    // loop runs.
    const QList<WBStoreObject*> deleted(mDeleted.begin(), mDeleted.end());
    for (WBStoreObject* object : deleted) {
        WBStoreError reason;
        if (!object->validateForDelete(&reason)) {
            if (reason.description.isEmpty())
                reason.description = WBLocalizedString("The changes could not be saved.");
            if (reason.code == 0)
                reason.code = WBStoreErrorCode::DeleteRefused;
            if (error)
                *error = reason;
            return false;
        }
    }
    // Validation may have made changes of its own; they are registered and announced before rows
    // are collected.
    processPendingChanges();

    // The notes store first, the XML file last: the two are not written as one.
    std::vector<WBPersistentStore*> stores = mCoordinator->persistentStores();
    // Stable, so stores keep their order within each group: XML, A, B becomes A, B, XML.
    std::stable_partition(stores.begin(), stores.end(), [](WBPersistentStore* store) {
        return store->type() != QLatin1String("XML");
    });
    for (WBPersistentStore* store : stores) {
        WBStoreChanges changes;
        // Remembers what went to this store, so that the sets are reduced only after its save
        // succeeds. If a later store fails, the next attempt does not write the earlier ones'
        // changes again.
        std::vector<WBStoreObject*> inserted, updated, removed;
        for (WBStoreObject* object : std::as_const(mInserted))
            if (object->mStore == store) {
                changes.inserted.emplace_back(object->mEntity, rowOf(object));
                inserted.push_back(object);
            }
        for (WBStoreObject* object : std::as_const(mUpdated))
            if (object->mStore == store) {
                changes.updated.emplace_back(object->mEntity, rowOf(object));
                updated.push_back(object);
            }
        for (WBStoreObject* object : std::as_const(mDeleted))
            if (object->mStore == store) {
                changes.deleted.emplace_back(object->mEntity, object->mPrimaryKey);
                removed.push_back(object);
            }
        if (!store->save(changes, error))
            return false;
        for (WBStoreObject* object : inserted) {
            object->mInStore = true;
            mInserted.remove(object);
        }
        for (WBStoreObject* object : updated)
            mUpdated.remove(object);
        for (WBStoreObject* object : removed) {
            // From here the object counts as unsaved, so undoing its deletion leads to a new
            // insertion.
            object->mInStore = false;
            mDeleted.remove(object);
        }
    }
    return true;
}

// Only runs the object's fetch hook again; its row is not read from the store.
void WBManagedObjectContext::refreshObject(WBStoreObject* object)
{
    object->awakeFromFetch();
}

void WBManagedObjectContext::addEditor(QObject* editor, std::function<bool()> commit)
{
    mEditors.emplace_back(editor, std::move(commit));
}

// Drops editors that no longer exist before calling any commit function, as theirs may refer to
// them. Stops at the first refusal, leaving later editors unasked.
bool WBManagedObjectContext::commitEditing()
{
    std::erase_if(mEditors, [](const auto& editor) { return editor.first.isNull(); });
    for (const auto& editor : mEditors)
        if (!editor.second())
            return false;
    return true;
}

// Loads a store once, in three passes: create all objects, link them, then wake them. It writes
// values and links directly, so loading creates no undo steps, announcements or changes to save.
void WBManagedObjectContext::materialize(WBPersistentStore* store)
{
    if (mMaterialized.contains(store))
        return;
    // Marked before loading, so a fetch made from awakeFromFetch returns here instead of loading
    // the store again.
    mMaterialized.insert(store);
    const auto* model = mCoordinator->managedObjectModel();
    std::vector<WBStoreObject*> fetched;
    for (const WBEntityDescription* entity : store->entities()) {
        const auto& rows = store->rows(entity->name());
        const size_t attributeCount = entity->attributes().size();
        for (const auto& [key, values] : rows) {
            WBStoreObject* object = registerObject(entity, store, key);
            object->mValues.assign(values.begin(),
                                   values.begin() + std::min(values.size(), attributeCount));
            object->mInStore = true;
            fetched.push_back(object);
        }
    }
    // Linking waits until all objects are registered, because a row may refer to an entity that is
    // loaded later.
    for (WBStoreObject* object : fetched) {
        const WBEntityDescription* entity = object->mEntity;
        const auto& values = store->rows(entity->name()).at(object->mPrimaryKey);
        const size_t attributeCount = entity->attributes().size();
        for (size_t i = 0; i < entity->toOneRelationships().size(); ++i) {
            // To-one keys follow the attributes in a row: with three attributes, the second
            // relationship is in column 4. A missing column, an empty value or a key without an
            // object leaves the link null.
            const size_t column = attributeCount + i;
            if (column >= values.size() || !values[column].isValid())
                continue;
            const auto& relationship = entity->toOneRelationships()[i];
            const auto* destinationEntity = model->entity(relationship.destination);
            WBStoreObject* destination =
                keyIndex(store, destinationEntity).value(values[column].toLongLong());
            if (!destination)
                continue;
            object->mToOne[i] = destination;
            const int inverse = destinationEntity->toManyIndex(relationship.inverse);
            if (inverse >= 0)
                destination->mToMany[inverse].insert(object);
        }
    }
    // Comes last, so the hook sees complete links, whatever the loading order.
    for (WBStoreObject* object : fetched)
        object->awakeFromFetch();
}

// Creates and files an object for both insertion and loading. Links get their full size here, but
// values are only reserved, and the caller must fill them.
WBStoreObject* WBManagedObjectContext::registerObject(const WBEntityDescription* entity,
                                                      WBPersistentStore* store, qint64 primaryKey)
{
    std::unique_ptr<WBStoreObject> made = entity->makeObject();
    WBStoreObject* object = made.get();
    object->mEntity = entity;
    object->mContext = this;
    object->mStore = store;
    object->mPrimaryKey = primaryKey;
    object->mValues.reserve(entity->attributes().size());
    object->mToOne.assign(entity->toOneRelationships().size(), nullptr);
    object->mToMany.resize(entity->toManyRelationships().size());
    mObjects.push_back(std::move(made));
    mObjectsByEntity[entity].push_back(object);
    keyIndex(store, entity).insert(primaryKey, object);
    return object;
}

// Keys are looked up per store and entity, so key 5 may exist once in each pair. Asking for an
// unknown pair creates an empty index.
WBManagedObjectContext::KeyIndex&
WBManagedObjectContext::keyIndex(const WBPersistentStore* store, const WBEntityDescription* entity)
{
    return mKeys[{store, entity}];
}

// Builds the layout that materialize reads: attributes, then one key or empty value per to-one
// link. Values "a" and 3 with links to key 4 and to nothing give "a", 3, 4, empty. To-many sets
// are not written, since loading rebuilds them from these keys.
WBStoreRow WBManagedObjectContext::rowOf(const WBStoreObject* object) const
{
    WBStoreRow row{object->mPrimaryKey, object->mValues};
    for (const WBStoreObject* destination : object->mToOne)
        row.values.push_back(destination ? QVariant(destination->mPrimaryKey) : QVariant());
    return row;
}
