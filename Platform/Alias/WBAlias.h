#pragma once

#include <QByteArray>
#include <QString>

// Alias records: a file's absolute path with its device and inode, kept as a small versioned
// binary record, that still finds the file after a rename in the same folder.
namespace WBAlias {
// The record of the file at an absolute path; empty when nothing exists there.
QByteArray dataFromPath(const QString& path);
// The path the record names when something exists there; else the entry of the same device
// and inode in the same parent folder; else an empty string (also for a damaged record).
QString resolve(const QByteArray& data);
} // namespace WBAlias
