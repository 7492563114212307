#pragma once

#include <QString>
#include <QVariant>

class QObject;

// Short forms for reading and writing an object's properties by name.
namespace WBObjectAdditions {

// The property named key.
QVariant v(const QObject* object, const QString& key);

// The property at a dotted path: each name but the last must give an object.
QVariant vp(const QObject* object, const QString& keyPath);

// Sets the property named key.
void svFk(QObject* object, const QVariant& value, const QString& key);

} // namespace WBObjectAdditions
