#pragma once

#include <QDateTime>
#include <QString>

// The path of a new recording: a folder of its own under the temporary folder,
// "WL-<UUID>", readable by the user only, and a file named after the date to the millisecond.
namespace WBTemporaryRecordingPath {
// "<temporary folder>/WL-<uuid>/<yyyyMMdd-HHmmsszzz>.mov".
QString pathFor(const QString& temporaryFolder, const QString& uuid, const QDateTime& date);
// A new path under QDir::tempPath() with a new UUID and the current date.
QString newPath();
// Creates the path's folder with mode 0700; false when it cannot be made or exists already.
bool createFolder(const QString& path);
// Removes what a start that recorded nothing left at the path, and then its folder when it is
// empty.
void removeUnrecorded(const QString& path);
} // namespace WBTemporaryRecordingPath
