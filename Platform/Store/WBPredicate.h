#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class WBStoreObject;

// A condition on one object, evaluated in memory on its current values. The empty predicate
// matches every object.
class WBPredicate
{
public:
    using Function = std::function<bool(const WBStoreObject&)>;

    WBPredicate() = default;
    explicit WBPredicate(Function function) : mFunction(std::move(function)) {}

    // key == value; an invalid value matches a key with no value.
    static WBPredicate keyEquals(const QString& key, const QVariant& value);
    // The to-one relationship key points at object (nullptr: points at nothing).
    static WBPredicate keyIsObject(const QString& key, const WBStoreObject* object);

    bool isEmpty() const { return !mFunction; }
    // When every match must point at this object through the to-one key, a fetch may look at
    // the object's inverse set only.
    QString relationshipHintKey() const { return mHintKey; }
    const WBStoreObject* relationshipHintObject() const { return mHintObject; }
    bool evaluate(const WBStoreObject& object) const { return !mFunction || mFunction(object); }

    WBPredicate operator&&(const WBPredicate& other) const;
    WBPredicate operator||(const WBPredicate& other) const;
    WBPredicate operator!() const;

private:
    Function mFunction;
    QString mHintKey;
    const WBStoreObject* mHintObject = nullptr;
};
