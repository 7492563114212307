/*
 * Checks the conversion of POSIX paths to colon-separated ones that begin with a volume name. The
 * table passes the mount point and volume in, so it needs no real mounts. The last test converts a
 * path in a real temporary folder, where the volume depends on the machine, and so compares only
 * the end of the result.
 */
#include "WBHFSPath.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

struct HFSCase
{
    const char* path;
    const char* mountPoint;
    const char* volume;
    const char* expected;
};

class WBHFSPathTable : public testing::TestWithParam<HFSCase>
{
};

TEST_P(WBHFSPathTable, ConvertsPosixPath)
{
    const HFSCase& c = GetParam();
    EXPECT_EQ(WBHFSPath::fromPosixPath(QString::fromUtf8(c.path), QString::fromUtf8(c.mountPoint),
                                       QString::fromUtf8(c.volume)),
              QString::fromUtf8(c.expected));
}

// For "/media/ann/USB/a/b.mov" the mount point is cut off and the rest joined with colons:
// "USB:a:b.mov". A colon inside a name turns into a slash, as in "10/30.mov". "/media/ann/USBX"
// merely shares its first letters with the mount point, so it gives an empty result, as relative
// and empty paths do.
INSTANTIATE_TEST_SUITE_P(
    Cases, WBHFSPathTable,
    testing::Values(HFSCase{"/home/ann/Music/take 1.mov", "/", "Computer",
                            "Computer:home:ann:Music:take 1.mov"},
                    HFSCase{"/media/ann/USB/a/b.mov", "/media/ann/USB", "USB", "USB:a:b.mov"},
                    HFSCase{"/home/ann/10:30.mov", "/", "Computer", "Computer:home:ann:10/30.mov"},
                    HFSCase{"/home//ann/./x.mov", "/", "Computer", "Computer:home:ann:x.mov"},
                    HFSCase{"/media/ann/USB", "/media/ann/USB", "USB", "USB:"},
                    HFSCase{"/media/ann/USBX/a.mov", "/media/ann/USB", "USB", ""},
                    HFSCase{"relative/a.mov", "/", "Computer", ""},
                    HFSCase{"", "/", "Computer", ""},
                    HFSCase{"/a.mov", "/", "Disk:1", "Disk/1:a.mov"}));

TEST(WBHFSPath, VolumeNameIsLabelThenMountFolderThenComputer)
{
    EXPECT_EQ(WBHFSPath::volumeName(QStringLiteral("/media/x"), QStringLiteral("Backup")),
              QStringLiteral("Backup"));
    EXPECT_EQ(WBHFSPath::volumeName(QStringLiteral("/media/ann/Stick"), QString()),
              QStringLiteral("Stick"));
    EXPECT_EQ(WBHFSPath::volumeName(QStringLiteral("/"), QString()), QStringLiteral("Computer"));
}

TEST(WBHFSPath, FileNotYetWrittenGetsItsFoldersAfterTheVolumeName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder WL-x is never created, so the conversion must work from the path alone.
    const QString hfs =
        WBHFSPath::forPath(dir.filePath(QStringLiteral("WL-x/20260101-120000000.mov")));
    EXPECT_TRUE(hfs.endsWith(QStringLiteral(":WL-x:20260101-120000000.mov"))) << hfs.toStdString();
    // A leading colon would mean an empty volume name.
    EXPECT_FALSE(hfs.startsWith(QLatin1Char(':'))) << hfs.toStdString();
    EXPECT_TRUE(WBHFSPath::forPath(QStringLiteral("x.mov")).isEmpty());
}
