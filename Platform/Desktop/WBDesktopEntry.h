#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Desktop entry files (the Desktop Entry Specification's key files): the keys of their
// [Desktop Entry] group and the escapes of their string values.
namespace WBDesktopEntry {

// The keys of the [Desktop Entry] group with their values as written (still escaped); the first
// of a repeated key counts.
QMap<QString, QString> keys(const QByteArray& contents);
// The keys of the file's group; false when it cannot be read, with errno set.
bool readKeys(const QString& path, QMap<QString, QString>* keys);

// The key file's escapes of a string value, and their reading ("\s" is a space).
QString escapeString(const QString& value);
QString unescapeString(const QString& value);

// Whether the entry is switched off: Hidden=true, or GNOME's X-GNOME-Autostart-enabled=false.
bool isHidden(const QMap<QString, QString>& keys);

} // namespace WBDesktopEntry
