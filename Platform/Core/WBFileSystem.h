#pragma once

#include <QString>

#include <sys/types.h>

// Two steps that the program's own files share: making a folder with every missing parent, and
// opening a file only when it is a regular one.
namespace WBFileSystem {
// Makes the folder at an absolute path with every missing parent. "/" and an existing folder
// succeed; a relative path, or a file standing where a folder must be, fails. mode applies to
// the folders this call makes.
bool makeFolderWithParents(const QString& path, mode_t mode = 0755);

// Opens the file with the flags of open(2) (O_CREAT makes it with the mode) when it is a
// regular file: a symbolic link is not followed, and a FIFO or a device fails at once, never
// waited on. The descriptor (close-on-exec), or -1 with errno set.
int openRegularFile(const QString& path, int flags, mode_t mode = 0600);
} // namespace WBFileSystem
