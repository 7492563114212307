#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Reads and writes XML property lists. Values map to Qt types: dict QVariantMap, array
// QVariantList, string QString, integer qlonglong, real double, true/false bool, date
// QDateTime (UTC, whole seconds) and data QByteArray.
namespace WBPropertyList {
// How deep values may nest: the root value is at depth 1, a value inside it at depth 2. A text
// that nests deeper is not read, a value that does is not written.
inline constexpr int kMaximumDepth = 512;
// The largest file read.
inline constexpr qint64 kMaximumFileBytes = 8 * 1024 * 1024;

// The root value, or an invalid QVariant with a message in error when the text is not a
// well-formed property list.
QVariant fromXml(const QByteArray& xml, QString* error = nullptr);
// The same for a regular file of at most kMaximumFileBytes; anything else (a FIFO, a device, a
// folder) is refused without being waited on.
QVariant readFile(const QString& path, QString* error = nullptr);

// Empty when the value holds a type that has no property-list form or nests too deep.
QByteArray toXml(const QVariant& value, QString* error = nullptr);
// Replaces the file atomically; a value that cannot be written leaves the file untouched.
bool writeFile(const QString& path, const QVariant& value, QString* error = nullptr);
} // namespace WBPropertyList
