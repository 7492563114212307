#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Reads and writes XML property lists. Values map to Qt types: dict QVariantMap, array
// QVariantList, string QString, integer qlonglong, real double, true/false bool, date
// QDateTime (UTC, whole seconds) and data QByteArray.
namespace WBPropertyList {
// The root value, or an invalid QVariant with a message in error when the text is not a
// well-formed property list.
QVariant fromXml(const QByteArray& xml, QString* error = nullptr);
QVariant readFile(const QString& path, QString* error = nullptr);

// Empty when the value holds a type that has no property-list form.
QByteArray toXml(const QVariant& value, QString* error = nullptr);
// Replaces the file atomically; a value that cannot be written leaves the file untouched.
bool writeFile(const QString& path, const QVariant& value, QString* error = nullptr);
} // namespace WBPropertyList
