/*
 * write() carries out its steps in a fixed order and hands failures to fail(), which builds its
 * text from errno. A failure up to the rename removes the temporary file and leaves the old file
 * untouched.
 */
#include "WBAtomicFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(QString* error, const QString& what, const QString& path)
{
    if (error)
        *error = QStringLiteral("%1 \"%2\": %3")
                     .arg(what, path, QString::fromLocal8Bit(strerror(errno)));
    return false;
}

bool writeAll(int fd, const QByteArray& contents)
{
    const char* data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            // A signal came before any byte was written, so the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        // write(2) may take fewer bytes than asked; the loop goes on with the rest.
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

namespace WBAtomicFile {

bool write(const QString& path, const QByteArray& contents, QString* error)
{
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // mkstemp replaces the X's in place. The same folder keeps the rename within one file system.
    QByteArray temporary = QFile::encodeName(info.absoluteFilePath()) + ".XXXXXX";

    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return fail(error, QStringLiteral("Cannot create a temporary file for"), path);

    struct stat existing;
    // mkstemp makes the file with mode 0600, so the old file's permissions are carried over, or
    // 0644 set for a new file.
    const mode_t mode = ::stat(QFile::encodeName(path).constData(), &existing) == 0
                            ? (existing.st_mode & 07777)
                            : 0644;
    if (!writeAll(fd, contents) || fchmod(fd, mode) != 0 || fsync(fd) != 0) {
        // close and unlink may change errno, which fail() still needs.
        const int saved = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        errno = saved;
        return fail(error, QStringLiteral("Cannot write"), path);
    }
    ::close(fd);
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int saved = errno;
        ::unlink(temporary.constData());
        errno = saved;
        return fail(error, QStringLiteral("Cannot replace"), path);
    }
    // Makes the rename itself durable; a failure here is not reported, since the new contents are
    // already in place.
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

} // namespace WBAtomicFile
