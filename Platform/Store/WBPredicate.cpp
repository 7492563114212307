/*
 * Builds conditions as closures that hold copies of their operands, so a combined predicate does
 * not depend on the ones it was made from. A relationship hint travels along only where it still
 * holds for every match, which lets a fetch narrow its candidates without losing any.
 */
#include "WBPredicate.h"

#include "WBEntityDescription.h"
#include "WBStoreObject.h"

namespace {

bool equalValues(const QVariant& a, const QVariant& b)
{
    // Two missing values are equal; a missing one never equals a present one.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    if (a.typeId() == b.typeId()) {
        switch (a.typeId()) {
        case QMetaType::Bool:
            return a.toBool() == b.toBool();
        case QMetaType::QString:
            return a.toString() == b.toString();
        default:
            break;
        }
    }
    // Numbers of different types compare by value, so int 3 equals qint64 3; types that cannot be
    // compared count as unequal.
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

// The attribute index of key in the object's entity, looked up once per entity.
struct AttributeLookup
{
    QString key;
    // Mutable because predicates are evaluated as const. Evaluation writes this cache, so one
    // predicate must not run on two threads at once.
    mutable const WBEntityDescription* entity = nullptr;
    mutable int index = -1;

    QVariant valueOf(const WBStoreObject& object) const
    {
        if (&object.entity() != entity) {
            entity = &object.entity();
            index = entity->attributeIndex(key);
        }
        // A key that is no attribute of the entity goes through the general lookup.
        return index >= 0 ? object.primitiveValue(index) : object.valueForKey(key);
    }
};

} // namespace

WBPredicate WBPredicate::keyEquals(const QString& key, const QVariant& value)
{
    return WBPredicate([lookup = AttributeLookup{key}, value](const WBStoreObject& object) {
        return equalValues(lookup.valueOf(object), value);
    });
}

WBPredicate WBPredicate::keyIsObject(const QString& key, const WBStoreObject* target)
{
    WBPredicate predicate(
        [key, target](const WBStoreObject& object) { return object.object(key) == target; });
    // A null target gets no hint, as there is no object whose inverse set could be searched.
    if (target) {
        predicate.mHintKey = key;
        predicate.mHintObject = target;
    }
    return predicate;
}

WBPredicate WBPredicate::operator&&(const WBPredicate& other) const
{
    WBPredicate predicate([a = *this, b = other](const WBStoreObject& object) {
        return a.evaluate(object) && b.evaluate(object);
    });
    // A match satisfies both sides, so either hint is valid alone; the left one is preferred.
    const WBPredicate& hinted = mHintObject ? *this : other;
    predicate.mHintKey = hinted.mHintKey;
    predicate.mHintObject = hinted.mHintObject;
    return predicate;
}

WBPredicate WBPredicate::operator||(const WBPredicate& other) const
{
    // No hint is passed on, because a match may come from the side without it.
    return WBPredicate([a = *this, b = other](const WBStoreObject& object) {
        return a.evaluate(object) || b.evaluate(object);
    });
}

WBPredicate WBPredicate::operator!() const
{
    // The hint is dropped, since the matches are now the objects that fail the condition.
    return WBPredicate([a = *this](const WBStoreObject& object) { return !a.evaluate(object); });
}
