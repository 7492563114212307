#pragma once

#include <QString>

// File operations of the notes library.
namespace WBNotesFiles {
// Runs "/bin/mv" with the two absolute paths as its two arguments (no shell) and waits;
// true when it exited with status 0.
bool runMove(const QString& from, const QString& to);
// Moves a file or directory without replacing anything at the destination.
bool moveItem(const QString& from, const QString& to);
// Whether something (a dangling symbolic link included) exists at the path.
bool exists(const QString& path);
// Whether both paths name the same file system entry (same device and inode).
bool isSameEntry(const QString& a, const QString& b);
// Whether a stored name names an entry inside its folder: one non-empty path component, neither
// "." nor "..", without "/" or a NUL character.
bool isEntryName(const QString& name);
} // namespace WBNotesFiles
