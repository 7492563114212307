/*
 * Gives access by key to an object's attributes and relationships. Reads turn the key into an
 * index through the entity and take the value from the object's own arrays. Writes do the same
 * lookup but pass the index to the context, which carries out the change. Whether the object is
 * inserted or updated is not stored here either; it is looked up in the context's sets.
 */
#include "WBStoreObject.h"

#include "WBEntityDescription.h"
#include "WBManagedObjectContext.h"
#include "WBPersistentStore.h"
#include "WBProgrammingError.h"

namespace {

// The entity reports an unknown key as a negative index; the check comes before the index reaches
// a vector or the context.
int requireIndex(int index, const WBEntityDescription& entity, const QString& key, const char* what)
{
    WBAssert(index >= 0,
             QStringLiteral("%1 has no %2 named %3").arg(entity.name(), QLatin1String(what), key));
    return index;
}

} // namespace

WBStoreObject::WBStoreObject() = default;
WBStoreObject::~WBStoreObject() = default;

WBObjectID WBStoreObject::objectID() const
{
    // An object without a store gets an ID with an empty store identifier.
    return {mStore ? mStore->identifier() : QString(), mEntity->name(), mPrimaryKey};
}

bool WBStoreObject::isInserted() const
{
    // The set holds non-const pointers, so the cast serves the lookup alone; the object is not
    // changed.
    return mContext->insertedObjectsSet().contains(const_cast<WBStoreObject*>(this));
}

bool WBStoreObject::isUpdated() const
{
    return mContext->updatedObjectsSet().contains(const_cast<WBStoreObject*>(this));
}

QVariant WBStoreObject::value(const QString& key) const
{
    return mValues[requireIndex(mEntity->attributeIndex(key), *mEntity, key, "attribute")];
}

void WBStoreObject::setValue(const QString& key, const QVariant& value)
{
    mContext->setAttribute(
        this, requireIndex(mEntity->attributeIndex(key), *mEntity, key, "attribute"), value);
}

WBStoreObject* WBStoreObject::object(const QString& key) const
{
    return mToOne[requireIndex(mEntity->toOneIndex(key), *mEntity, key, "to-one relationship")];
}

void WBStoreObject::setObject(const QString& key, WBStoreObject* object)
{
    mContext->setToOne(
        this, requireIndex(mEntity->toOneIndex(key), *mEntity, key, "to-one relationship"), object);
}

QList<WBStoreObject*> WBStoreObject::objects(const QString& key) const
{
    const auto& set =
        mToMany[requireIndex(mEntity->toManyIndex(key), *mEntity, key, "to-many relationship")];
    // The list is a copy, so a caller can change the relationship while walking it.
    return QList<WBStoreObject*>(set.begin(), set.end());
}

int WBStoreObject::objectCount(const QString& key) const
{
    return int(
        mToMany[requireIndex(mEntity->toManyIndex(key), *mEntity, key, "to-many relationship")]
            .size());
}

void WBStoreObject::addObject(const QString& key, WBStoreObject* object)
{
    addObjects(key, {object});
}

void WBStoreObject::removeObject(const QString& key, WBStoreObject* object)
{
    removeObjects(key, {object});
}

void WBStoreObject::addObjects(const QString& key, const QList<WBStoreObject*>& objects)
{
    mContext->mutateToMany(
        this, requireIndex(mEntity->toManyIndex(key), *mEntity, key, "to-many relationship"),
        WBSetMutation::Union, objects);
}

void WBStoreObject::removeObjects(const QString& key, const QList<WBStoreObject*>& objects)
{
    mContext->mutateToMany(
        this, requireIndex(mEntity->toManyIndex(key), *mEntity, key, "to-many relationship"),
        WBSetMutation::Minus, objects);
}

void WBStoreObject::intersectObjects(const QString& key, const QList<WBStoreObject*>& objects)
{
    mContext->mutateToMany(
        this, requireIndex(mEntity->toManyIndex(key), *mEntity, key, "to-many relationship"),
        WBSetMutation::Intersect, objects);
}

void WBStoreObject::didChangeValueForKey(const QString& key)
{
    mContext->announceChange(this, key);
}

// Unlike value() and object(), this does not assert on an unknown key: it returns an invalid
// value, as it does for a to-many key. Sorting treats that as a missing value.
QVariant WBStoreObject::valueForKey(const QString& key) const
{
    if (const int index = mEntity->attributeIndex(key); index >= 0)
        return mValues[index];
    // An empty to-one relationship still gives a valid variant, one that holds a null pointer, so
    // isValid() does not tell whether an object is set.
    if (const int index = mEntity->toOneIndex(key); index >= 0)
        return QVariant::fromValue(mToOne[index]);
    return QVariant();
}

// By default the delete is allowed and the error is left untouched.
bool WBStoreObject::validateForDelete(WBStoreError*)
{
    return true;
}
