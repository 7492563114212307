// Opening only a regular file: what stands in its place otherwise is refused at once.

#include "WBFileSystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks that openRegularFile opens a new or existing regular file and refuses a link, a FIFO or a
// folder in its place. Each Place sets up one such case: make puts something at the path, the
// shared test body tries to open it, and opens says which outcome to expect. A separate test
// covers a FIFO that already has a reader, where a plain open for writing would succeed.
struct Place
{
    const char* name;
    // Makes what stands at the path; nothing for a new file.
    std::function<void(const QByteArray& path, const QByteArray& folder)> make;
    bool opens;
};

class WBOpenRegularFileTest : public testing::TestWithParam<Place>
{
};

} // namespace

TEST_P(WBOpenRegularFileTest, OpensARegularFileAndNothingElse)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray path = folder + "/file.log";
    if (GetParam().make)
        GetParam().make(path, folder);
    const int fd =
        WBFileSystem::openRegularFile(QFile::decodeName(path), O_WRONLY | O_CREAT | O_APPEND);
    // Saved at once, since later calls may change errno.
    const int error = errno;
    if (GetParam().opens) {
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "x", 1), 1);
        // The flags passed above do not ask for close-on-exec, so openRegularFile has to set it
        // itself.
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        ::close(fd);
    } else {
        EXPECT_EQ(fd, -1);
        EXPECT_NE(error, 0);
    }
    // What was there before is as it was: no link followed, nothing made behind it.
    struct stat target;
    // Nothing makes this file in any of the cases. With O_CREAT, an open that followed the
    // dangling link would have created it.
    EXPECT_NE(::stat((folder + "/target").constData(), &target), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Places, WBOpenRegularFileTest,
    testing::Values(Place{"NewFile", {}, true},
                    Place{"ExistingFile",
                          [](const QByteArray& path, const QByteArray&) {
                              QFile file(QFile::decodeName(path));
                              ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                          },
                          true},
                    Place{"LinkToAFileToBe",
                          [](const QByteArray& path, const QByteArray& folder) {
                              ASSERT_EQ(
                                  ::symlink((folder + "/target").constData(), path.constData()), 0);
                          },
                          false},
                    Place{"FIFOWithoutAReader",
                          [](const QByteArray& path, const QByteArray&) {
                              // A plain open for writing would block here until a reader came.
                              ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
                          },
                          false},
                    Place{"Folder",
                          [](const QByteArray& path, const QByteArray&) {
                              ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
                          },
                          false}),
    [](const testing::TestParamInfo<Place>& info) { return info.param.name; });

TEST(WBOpenRegularFile, AFIFOWithAReaderIsRefusedToo)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("fifo.log")));
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    // O_NONBLOCK lets the reading end open without a writer. With a reader there, opening for
    // writing no longer fails by itself, so the refusal has to come from the kind of file.
    const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(WBFileSystem::openRegularFile(QFile::decodeName(path), O_WRONLY | O_APPEND), -1);
    ::close(reader);
}
