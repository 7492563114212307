#pragma once

#include <QString>

// Moves files and folders to the Trash after the freedesktop.org Trash specification: into the
// home Trash ($XDG_DATA_HOME/Trash) for the home's file system, else into the Trash of the
// item's own file system ($topdir/.Trash/$uid, or $topdir/.Trash-$uid). Each item gets a free
// name in files/ and its .trashinfo (original path, deletion date) in info/, written first.
namespace WBTrash {

// Moves the item (a symbolic link itself, not its target). On success trashedPath gets its
// place in the Trash. When the item is missing or no Trash on its file system can take it,
// false with the reason in error: the item stays where it is, it is never deleted instead.
bool moveToTrash(const QString& path, QString* trashedPath = nullptr, QString* error = nullptr);

} // namespace WBTrash
