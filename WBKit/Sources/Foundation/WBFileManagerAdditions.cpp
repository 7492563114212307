/*
 * Hands directory creation to WBFileSystem, converting the plain int mode to mode_t.
 */
#include "WBFileManagerAdditions.h"

#include "WBFileSystem.h"

namespace WBFileManagerAdditions {

bool createDirectoryAndParentDirectoriesAtPath(const QString& path, int mode)
{
    return WBFileSystem::makeFolderWithParents(path, mode_t(mode));
}

} // namespace WBFileManagerAdditions
