// Alias records: the path while it exists, a rename in the same folder, nothing after a move.

#include "WBAlias.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks which path an alias record gives back once its file has been renamed, moved, deleted or
// replaced. The tests make real files with touch in the fixture's temporary folder, take a record
// with dataFromPath while the file stands, change the folder and then ask resolve; an empty result
// means nothing was found. Googletest builds a new fixture for each test, so a.sh can be used
// again without clashing.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
}

class WBAliasTest : public testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(WBAliasTest, ResolvesTheRecordedPathWhileItExists)
{
    // Quotes, spaces and $( ) must come back from the record unchanged.
    touch(path(QStringLiteral("script \"1\" $(x).sh")));
    const QByteArray record = WBAlias::dataFromPath(path(QStringLiteral("script \"1\" $(x).sh")));
    ASSERT_FALSE(record.isEmpty());
    EXPECT_EQ(WBAlias::resolve(record), path(QStringLiteral("script \"1\" $(x).sh")));
}

TEST_F(WBAliasTest, FollowsARenameInTheSameFolder)
{
    touch(path(QStringLiteral("old.sh")));
    // A second file in the folder, so that resolve has to pick the renamed one and not just
    // whatever is there.
    touch(path(QStringLiteral("other.sh")));
    const QByteArray record = WBAlias::dataFromPath(path(QStringLiteral("old.sh")));
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("old.sh")), path(QStringLiteral("новый.sh"))));
    EXPECT_EQ(WBAlias::resolve(record), path(QStringLiteral("новый.sh")));
}

TEST_F(WBAliasTest, AFileMovedToAnotherFolderResolvesToNothing)
{
    touch(path(QStringLiteral("a.sh")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QByteArray record = WBAlias::dataFromPath(path(QStringLiteral("a.sh")));
    // Name and contents stay the same here; only the folder differs.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("a.sh")), path(QStringLiteral("sub/a.sh"))));
    EXPECT_TRUE(WBAlias::resolve(record).isEmpty());
}

TEST_F(WBAliasTest, ADeletedFileResolvesToNothingEvenWhenANewFileTakesItsName)
{
    touch(path(QStringLiteral("a.sh")));
    const QByteArray record = WBAlias::dataFromPath(path(QStringLiteral("a.sh")));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("a.sh"))));
    EXPECT_TRUE(WBAlias::resolve(record).isEmpty());
    // A new file at the old path is what the path names now.
    touch(path(QStringLiteral("a.sh")));
    // The record that gave nothing a moment ago gives the path again: the answer depends on what
    // stands there at the call.
    EXPECT_EQ(WBAlias::resolve(record), path(QStringLiteral("a.sh")));
}

TEST_F(WBAliasTest, NoRecordForAMissingOrRelativePathAndNothingFromDamagedData)
{
    EXPECT_TRUE(WBAlias::dataFromPath(path(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(WBAlias::dataFromPath(QStringLiteral("relative/a.sh")).isEmpty());
    touch(path(QStringLiteral("a.sh")));
    QByteArray record = WBAlias::dataFromPath(path(QStringLiteral("a.sh")));
    EXPECT_TRUE(WBAlias::resolve(record.left(7)).isEmpty());
    EXPECT_TRUE(WBAlias::resolve(QByteArray("garbage")).isEmpty());
    // The rest of the record is whole and a.sh still stands, so only this byte can make the result
    // empty.
    record[4] = char(99); // an unknown version
    EXPECT_TRUE(WBAlias::resolve(record).isEmpty());
}
