#pragma once

#include "WBStoreTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// How a model describes one of its entities: the entity's attributes, its relationships with
// their inverses, and the entity itself (WBEntityDescription).

class WBStoreObject;

struct WBAttributeDescription
{
    QString name;
    WBAttributeType type;
    QVariant defaultValue; // invalid: no value
};

// Every relationship has an inverse; deleting an object nullifies the inverses that point at it.
struct WBRelationshipDescription
{
    QString name;
    QString destination;
    QString inverse;
    bool toMany = false;
};

// One entity of a model: its attributes, relationships, dependent keys and object class.
class WBEntityDescription
{
public:
    using Factory = std::function<std::unique_ptr<WBStoreObject>()>;

    WBEntityDescription(const QString& name, const QString& configuration, Factory factory = {});

    QString name() const { return mName; }
    QString configuration() const { return mConfiguration; }

    void addAttribute(const QString& name, WBAttributeType type,
                      const QVariant& defaultValue = QVariant());
    void addToOneRelationship(const QString& name, const QString& destination,
                              const QString& inverse);
    void addToManyRelationship(const QString& name, const QString& destination,
                               const QString& inverse);
    // Observers of key are told of a change whenever dependsOn changes.
    void addDependentKey(const QString& key, const QString& dependsOn);
    void setFactory(Factory factory) { mFactory = std::move(factory); }

    const std::vector<WBAttributeDescription>& attributes() const { return mAttributes; }
    const std::vector<WBRelationshipDescription>& toOneRelationships() const { return mToOne; }
    const std::vector<WBRelationshipDescription>& toManyRelationships() const { return mToMany; }
    int attributeIndex(const QString& name) const { return mAttributeIndex.value(name, -1); }
    int toOneIndex(const QString& name) const { return mToOneIndex.value(name, -1); }
    int toManyIndex(const QString& name) const { return mToManyIndex.value(name, -1); }
    QStringList keysDependingOn(const QString& key) const { return mDependentKeys.value(key); }

    std::unique_ptr<WBStoreObject> makeObject() const;

private:
    QString mName;
    QString mConfiguration;
    Factory mFactory;
    std::vector<WBAttributeDescription> mAttributes;
    std::vector<WBRelationshipDescription> mToOne;
    std::vector<WBRelationshipDescription> mToMany;
    QHash<QString, int> mAttributeIndex;
    QHash<QString, int> mToOneIndex;
    QHash<QString, int> mToManyIndex;
    QHash<QString, QStringList> mDependentKeys;
};
