/*
 * Checks two separate helpers: the path and private folder of a new take, and the count of
 * recorded time across pauses. Both get fixed inputs, dates for the path and a clock moved by hand
 * for the intervals, so the expected values are exact.
 */
#include "WBTemporaryRecordingPath.h"
#include "WBRecordingIntervals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(WBTemporaryRecordingPath, FolderOfItsOwnAndMillisecondsInTheName)
{
    const QDateTime date(QDate(2024, 1, 5), QTime(9, 30, 12, 7));
    EXPECT_EQ(WBTemporaryRecordingPath::pathFor("/tmp/x", "ABC-123", date),
              "/tmp/x/WL-ABC-123/20240105-093012007.mov");
    const QDateTime evening(QDate(2024, 12, 31), QTime(23, 59, 59, 999));
    EXPECT_EQ(WBTemporaryRecordingPath::pathFor("/tmp", "U", evening),
              "/tmp/WL-U/20241231-235959999.mov");
    // Two calls in a row must differ, or two takes begun together would share a path.
    EXPECT_NE(WBTemporaryRecordingPath::newPath(), WBTemporaryRecordingPath::newPath());
}

TEST(WBTemporaryRecordingPath, FolderIsTheUsersOnlyWhateverTheUmask)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("WL-1/take.mov");
    // With a umask of 0 the folder's mode comes from createFolder alone. The old mask is put back
    // before an assertion can leave the test.
    const mode_t old = ::umask(0);
    const bool made = WBTemporaryRecordingPath::createFolder(path);
    ::umask(old);
    ASSERT_TRUE(made);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("WL-1")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(WBTemporaryRecordingPath::createFolder(path)) << "an existing folder is refused";
    WBTemporaryRecordingPath::removeUnrecorded(path);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("WL-1")));
}

TEST(WBRecordingIntervals, PauseAndResumeCountOnlyRecordedTime)
{
    double now = 100;
    WBRecordingIntervals intervals([&now] { return now; });
    EXPECT_DOUBLE_EQ(intervals.duration(), 0.0);
    intervals.start();
    now = 102;
    intervals.update();
    EXPECT_DOUBLE_EQ(intervals.duration(), 2.0);
    intervals.pause();
    // These eight seconds fall between pause and resume, so the duration stays at 2.0.
    now = 110;
    EXPECT_DOUBLE_EQ(intervals.duration(), 2.0);
    intervals.resume();
    now = 111.5;
    intervals.update();
    // 102 - 100 gives 2.0 and 111.5 - 110 gives 1.5, together 3.5.
    EXPECT_EQ(intervals.intervals(), (QList<double>{2.0, 1.5}));
    EXPECT_DOUBLE_EQ(intervals.duration(), 3.5);
    intervals.start();
    EXPECT_EQ(intervals.intervals(), (QList<double>{0.0}));
}

} // namespace
