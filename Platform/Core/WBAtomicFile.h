#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file so that a reader sees the old or the new contents, never a part:
// a temporary file beside it is written and synced, renamed over it, and the folder synced.
namespace WBAtomicFile {
bool write(const QString& path, const QByteArray& contents, QString* error = nullptr);
} // namespace WBAtomicFile
