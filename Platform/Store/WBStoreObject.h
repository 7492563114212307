#pragma once

#include "WBObjectID.h"
#include "WBStoreTypes.h"

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QVariant>

#include <vector>

class WBEntityDescription;
class WBManagedObjectContext;
class WBPersistentStore;

// How a to-many relationship was changed by one of the set-mutation accessors.
enum class WBSetMutation
{
    Union,
    Minus,
    Intersect
};

// An object of the store. It lives in one context, which keeps it for the context's whole life
// (one object per stored row); every change goes through the context, which tracks it for the
// save, the undo manager and the change notifications.
class WBStoreObject
{
public:
    WBStoreObject();
    virtual ~WBStoreObject();
    WBStoreObject(const WBStoreObject&) = delete;
    WBStoreObject& operator=(const WBStoreObject&) = delete;

    const WBEntityDescription& entity() const { return *mEntity; }
    WBManagedObjectContext* managedObjectContext() const { return mContext; }
    WBPersistentStore* persistentStore() const { return mStore; }
    WBObjectID objectID() const;

    bool isInserted() const; // inserted since the last save
    bool isUpdated() const;  // changed since the last save
    bool isDeleted() const { return mDeleted; }

    // Attributes: an invalid value is no value.
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    // To-one relationships; the inverse is kept in step.
    WBStoreObject* object(const QString& key) const;
    void setObject(const QString& key, WBStoreObject* object);
    // To-many relationships (no order); every change sets the inverse to-one of the member.
    QList<WBStoreObject*> objects(const QString& key) const;
    int objectCount(const QString& key) const;
    void addObject(const QString& key, WBStoreObject* object);
    void removeObject(const QString& key, WBStoreObject* object);
    void addObjects(const QString& key, const QList<WBStoreObject*>& objects);
    void removeObjects(const QString& key, const QList<WBStoreObject*>& objects);
    void intersectObjects(const QString& key, const QList<WBStoreObject*>& objects);

    // The attribute at its index in the entity (see WBEntityDescription::attributeIndex).
    const QVariant& primitiveValue(int index) const { return mValues[size_t(index)]; }

    // Tells observers that a key outside the model changed, and the keys depending on it.
    void didChangeValueForKey(const QString& key);

    // The value sorts and predicates read: attributes, to-one objects, and the derived keys
    // that subclasses add.
    virtual QVariant valueForKey(const QString& key) const;

protected:
    virtual void awakeFromInsert() {}
    virtual void awakeFromFetch() {}
    // Called at the save that removes the object from its store; false stops the save.
    virtual bool validateForDelete(WBStoreError* error);

private:
    friend class WBManagedObjectContext;

    const WBEntityDescription* mEntity = nullptr;
    WBManagedObjectContext* mContext = nullptr;
    WBPersistentStore* mStore = nullptr;
    qint64 mPrimaryKey = 0;
    std::vector<QVariant> mValues;
    std::vector<WBStoreObject*> mToOne;
    std::vector<QSet<WBStoreObject*>> mToMany;
    bool mInStore = false;
    bool mDeleted = false;
};

Q_DECLARE_METATYPE(WBStoreObject*)
