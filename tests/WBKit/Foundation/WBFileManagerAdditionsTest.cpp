/*
 * Checks the creation of a directory together with its missing parents, and the paths for which it
 * reports failure. Both tests work inside a temporary directory that is removed when they end.
 */
#include "WBFileManagerAdditions.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using WBFileManagerAdditions::createDirectoryAndParentDirectoriesAtPath;

TEST(WBFileManagerAdditions, CreatesEveryMissingLevel)
{
    QTemporaryDir dir;
    const QString deep = dir.filePath(QStringLiteral("one/two/three/four"));
    EXPECT_TRUE(createDirectoryAndParentDirectoriesAtPath(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // A directory that already exists counts as success, so the call can be repeated.
    EXPECT_TRUE(createDirectoryAndParentDirectoriesAtPath(deep));
}

TEST(WBFileManagerAdditions, RefusesWhatCannotBeADirectory)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain"));
    // Opening for writing creates an empty regular file, and the temporary QFile closes it at the
    // end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    // The root exists already. Relative and empty paths are refused, and so is a path that is a
    // file or leads through one.
    EXPECT_TRUE(createDirectoryAndParentDirectoriesAtPath(QStringLiteral("/")));
    EXPECT_FALSE(createDirectoryAndParentDirectoriesAtPath(QStringLiteral("relative/path")));
    EXPECT_FALSE(createDirectoryAndParentDirectoriesAtPath(QStringLiteral("a")));
    EXPECT_FALSE(createDirectoryAndParentDirectoriesAtPath(QString()));
    EXPECT_FALSE(createDirectoryAndParentDirectoriesAtPath(file));
    EXPECT_FALSE(createDirectoryAndParentDirectoriesAtPath(file + QStringLiteral("/below")));
}
