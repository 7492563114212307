#pragma once

#include <QString>

// File-manager helpers of the kit.
namespace WBFileManagerAdditions {
// Creates the directory at an absolute path with every missing parent. "/" and an existing
// directory succeed; a relative path, or a file standing where a directory must be, fails.
// mode applies to the folders this call creates.
bool createDirectoryAndParentDirectoriesAtPath(const QString& path, int mode = 0755);
} // namespace WBFileManagerAdditions
