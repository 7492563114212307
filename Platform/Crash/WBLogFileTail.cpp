/*
 * Opens a path without following a link, checks the opened descriptor and copies at most the bound
 * from the file's end, at offsets fixed by the size that fstat gave.
 */
#include "WBLogFileTail.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

WBLogFileTail WBLogFileTail::read(const QString& path, qint64 maximumBytes)
{
    WBLogFileTail tail;
    // O_NOFOLLOW makes a symbolic link as the last component fail with ELOOP, and O_NONBLOCK keeps
    // the open of a FIFO without a writer from waiting.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        tail.status = error == ENOENT  ? Status::Missing
                      : error == ELOOP ? Status::NotRegularFile
                                       : Status::Unreadable;
        tail.reason = error == ELOOP ? QStringLiteral("it is a symbolic link")
                                     : QString::fromLocal8Bit(std::strerror(error));
        return tail;
    }
    struct stat file;
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        ::close(fd);
        tail.status = Status::NotRegularFile;
        tail.reason = QStringLiteral("it is not a regular file");
        return tail;
    }
    tail.fileSize = qint64(file.st_size);
    tail.lastModified = QDateTime::fromMSecsSinceEpoch(
        qint64(file.st_mtim.tv_sec) * 1000 + file.st_mtim.tv_nsec / 1000000, Qt::UTC);
    const qint64 length = std::min(tail.fileSize, std::max<qint64>(maximumBytes, 0));
    tail.bytes.resize(length);
    qint64 done = 0;
    while (done < length) {
        // With a size of 1000 and a bound of 300 the first read starts at 700; if it yields only
        // 100 bytes, the next starts at 800.
        const ssize_t got = ::pread(fd, tail.bytes.data() + done, size_t(length - done),
                                    off_t(tail.fileSize - length + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            tail.status = Status::Unreadable;
            tail.reason = QString::fromLocal8Bit(std::strerror(errno));
            tail.bytes.clear();
            ::close(fd);
            return tail;
        }
        if (got == 0)
            break; // the file got shorter while it was read
        done += got;
    }
    ::close(fd);
    // Cuts off the part of the buffer that was not filled. fileSize keeps the earlier size, so
    // isWholeFile answers false for a file that shrank.
    tail.bytes.truncate(done);
    tail.status = Status::Read;
    return tail;
}
