#include "WBPredicate.h"

#include "WBStoreObject.h"

namespace {

bool equalValues(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

} // namespace

WBPredicate WBPredicate::keyEquals(const QString& key, const QVariant& value)
{
    return WBPredicate([key, value](const WBStoreObject& object) {
        return equalValues(object.valueForKey(key), value);
    });
}

WBPredicate WBPredicate::keyIsObject(const QString& key, const WBStoreObject* target)
{
    return WBPredicate(
        [key, target](const WBStoreObject& object) { return object.object(key) == target; });
}

WBPredicate WBPredicate::operator&&(const WBPredicate& other) const
{
    return WBPredicate([a = *this, b = other](const WBStoreObject& object) {
        return a.evaluate(object) && b.evaluate(object);
    });
}

WBPredicate WBPredicate::operator||(const WBPredicate& other) const
{
    return WBPredicate([a = *this, b = other](const WBStoreObject& object) {
        return a.evaluate(object) || b.evaluate(object);
    });
}

WBPredicate WBPredicate::operator!() const
{
    return WBPredicate([a = *this](const WBStoreObject& object) { return !a.evaluate(object); });
}
