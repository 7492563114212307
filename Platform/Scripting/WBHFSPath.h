#pragma once

#include <QString>

// The classic colon-separated form of a file path: the volume's name first, then the path
// components below the volume's mount point, a ":" inside a name written as "/".
namespace WBHFSPath {
// Pure conversion: the path must lie at or below mountPoint; empty when it does not.
QString fromPosixPath(const QString& path, const QString& mountPoint, const QString& volumeName);
// The volume's name of a mount: its label, else the mount point's last folder name, else
// "Computer" for the root file system.
QString volumeName(const QString& mountPoint, const QString& label);
// The form of an absolute path on the mount that holds it (or would hold it); empty for a
// relative or empty path.
QString forPath(const QString& path);
} // namespace WBHFSPath
