/*
 * Builds an entity's description as lists in declaration order, with hashes from each name to its
 * list position. The context uses those positions as indexes into an object's values and links, so
 * the description has to be complete before objects are made from it.
 */
#include "WBEntityDescription.h"

#include "WBProgrammingError.h"
#include "WBStoreObject.h"

WBEntityDescription::WBEntityDescription(const QString& name, const QString& configuration,
                                         Factory factory)
    : mName(name), mConfiguration(configuration), mFactory(std::move(factory))
{
}

void WBEntityDescription::addAttribute(const QString& name, WBAttributeType type,
                                       const QVariant& defaultValue)
{
    // Attributes and both kinds of relationship share one set of names.
    WBAssert(attributeIndex(name) < 0 && toOneIndex(name) < 0 && toManyIndex(name) < 0,
             QStringLiteral("duplicate key %1").arg(name));
    // The index is the size before the append: with two attributes present, the third gets 2. Hash
    // first, list second.
    mAttributeIndex.insert(name, int(mAttributes.size()));
    mAttributes.push_back({name, type, defaultValue});
}

void WBEntityDescription::addToOneRelationship(const QString& name, const QString& destination,
                                               const QString& inverse)
{
    WBAssert(attributeIndex(name) < 0 && toOneIndex(name) < 0 && toManyIndex(name) < 0,
             QStringLiteral("duplicate key %1").arg(name));
    mToOneIndex.insert(name, int(mToOne.size()));
    mToOne.push_back({name, destination, inverse, false});
}

void WBEntityDescription::addToManyRelationship(const QString& name, const QString& destination,
                                                const QString& inverse)
{
    WBAssert(attributeIndex(name) < 0 && toOneIndex(name) < 0 && toManyIndex(name) < 0,
             QStringLiteral("duplicate key %1").arg(name));
    mToManyIndex.insert(name, int(mToMany.size()));
    mToMany.push_back({name, destination, inverse, true});
}

// Stored under the key that changes, so an announcement finds its dependents in one lookup.
void WBEntityDescription::addDependentKey(const QString& key, const QString& dependsOn)
{
    mDependentKeys[dependsOn].append(key);
}

// The object comes back blank; the context's registerObject gives it its entity, store and key.
std::unique_ptr<WBStoreObject> WBEntityDescription::makeObject() const
{
    return mFactory ? mFactory() : std::make_unique<WBStoreObject>();
}
