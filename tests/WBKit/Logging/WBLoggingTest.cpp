/*
 * Checks that standard error can be moved to a log file and that the lines WBLog writes then
 * arrive there. Redirection changes a descriptor of the whole process, so it happens in a forked
 * child, and the parent judges by the child's exit code and by what is left on disk. The child
 * returns 0 when all went as expected and a small number for the step that did not.
 */
#include "WBLogging.h"
#include "WBTestHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the body in a child process, so that moving standard error does not touch the test's
// own; the child's exit code is what the body returns.
template <typename Body> int inChild(Body body)
{
    // The child gets a copy of the stdio buffers, so text still waiting in them could come out
    // twice, even in the log under test.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal, such as the alarm set in the FIFO tests, has no exit code; 100 is
    // returned by none of the bodies, so it shows up as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

ino_t inodeOfStandardError()
{
    struct stat info;
    fstat(STDERR_FILENO, &info);
    return info.st_ino;
}

} // namespace

TEST(WBLogging, MainLogFileIsNamedAfterTheBundle)
{
    WBTestHome home;
    EXPECT_EQ(WBMainLogFilePath(), home.file(".local/state/org.warblet.Warblet/warblet.log"));
}

TEST(WBLogging, RedirectionCreatesTheFoldersAndEmptiesTheFile)
{
    WBTestHome home;
    const QString path = home.file("a/b/c/warblet.log");
    QDir().mkpath(home.file("a/b/c"));
    {
        // The block makes the destructor flush and close the file, so the old line is on disk
        // before the child starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("lines of the previous run\n");
    }
    const int rc = inChild([&] {
        if (!WBRedirectStandardErrorToLogFilePath(path))
            return 1;
        WBLog(QStringLiteral("%1 -- %2").arg("INFO", "Starting"));
        return 0;
    });
    ASSERT_EQ(rc, 0);
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray contents = log.readAll();
    EXPECT_FALSE(contents.contains("previous run"));
    EXPECT_TRUE(contents.endsWith("] INFO -- Starting\n")) << contents.constData();
}

TEST(WBLogging, EachLineCarriesTheLocalTimeOfItsMoment)
{
    WBTestHome home;
    const QString path = home.file("warblet.log");
    const QDateTime before = QDateTime::currentDateTime();
    // Bursts of lines, and lines a third of a second apart across second boundaries.
    const int rc = inChild([&] {
        if (!WBRedirectStandardErrorToLogFilePath(path))
            return 1;
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 100; ++j)
                WBLog(QStringLiteral("line"));
            usleep(330 * 1000); // the span between bursts is the test
        }
        return 0;
    });
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_EQ(rc, 0);
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Without trimmed() the final newline would add an empty element, giving 501 instead of 5 *
    // 100.
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 500);
    // Equal stamps are allowed, as a burst puts many lines into one millisecond; only a step
    // backwards fails.
    QDateTime previous = before.addMSecs(-1);
    for (const QByteArray& line : lines) {
        const QDateTime stamp = QDateTime::fromString(QString::fromLatin1(line.left(23)),
                                                      QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        ASSERT_TRUE(stamp.isValid()) << line.constData();
        // The text has millisecond resolution; the bounds are read to the millisecond too.
        EXPECT_GE(stamp, previous) << line.constData();
        EXPECT_LE(stamp, after) << line.constData();
        previous = stamp;
    }
    // Four pauses lie between the first and the last burst: 4 * 330 = 1320 ms, just above the
    // bound.
    EXPECT_GE(previous.toMSecsSinceEpoch() - before.toMSecsSinceEpoch(), 1300);
}

TEST(WBLogging, FailedRedirectionKeepsStandardError)
{
    WBTestHome home;
    // A plain file stands where the first path needs a folder, so that log cannot be created.
    QFile blocker(home.file("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QDir().mkpath(home.file("folder.log"));
    // A link is not followed (its target is neither emptied nor written); a FIFO with no
    // reader is not waited on.
    {
        QFile target(home.file("target.txt"));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("the user's own text\n");
    }
    ASSERT_TRUE(QFile::link(home.file("target.txt"), home.file("link.log")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.file("fifo.log")).constData(), 0600), 0);
    const QStringList paths{home.file("blocked/warblet.log"), home.file("folder.log"),
                            home.file("link.log"), home.file("fifo.log")};
    for (const QString& path : paths) {
        const int rc = inChild([&] {
            ::alarm(5);
            const ino_t before = inodeOfStandardError();
            if (WBRedirectStandardErrorToLogFilePath(path))
                return 1;
            // 2 means the redirection reported failure but had already replaced or closed
            // descriptor 2.
            return inodeOfStandardError() == before && fcntl(STDERR_FILENO, F_GETFD) != -1 ? 0 : 2;
        });
        EXPECT_EQ(rc, 0) << path.toStdString();
    }
    QFile target(home.file("target.txt"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("the user's own text\n"));
}

TEST(WBLogging, AFIFOWithAReaderIsNotWrittenTo)
{
    WBTestHome home;
    const QByteArray path = QFile::encodeName(home.file("fifo.log"));
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    // O_NONBLOCK opens the reading end at once; a blocking open would wait for a writer that only
    // the child could provide.
    const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int rc = inChild([&] {
        ::alarm(5);
        if (WBRedirectStandardErrorToLogFilePath(QFile::decodeName(path)))
            return 1;
        WBLog(QStringLiteral("a line"));
        return 0;
    });
    EXPECT_EQ(rc, 0);
    char byte = 0;
    // 0 means no writer is left and -1 that nothing is waiting; 1 would mean a byte of the log got
    // in.
    EXPECT_LE(::read(reader, &byte, 1), 0);
    ::close(reader);
}
