#include "WBFileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WBFileSystem {

bool makeFolderWithParents(const QString& path, mode_t mode)
{
    if (path == QLatin1String("/"))
        return true;
    if (path.size() < 2 || !path.startsWith(QLatin1Char('/')))
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    if (::stat(native.constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    QString parent = QFileInfo(path).path();
    if (parent.isEmpty())
        parent = QStringLiteral("/");
    if (!makeFolderWithParents(parent, mode))
        return false;
    return ::mkdir(native.constData(), mode) == 0 ||
           (errno == EEXIST && ::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode));
}

int openRegularFile(const QString& path, int flags, mode_t mode)
{
    // Without a reader, a FIFO opened to write without blocking fails at once (ENXIO); with
    // one, or opened to read, it opens and is refused below.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    struct stat file;
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

} // namespace WBFileSystem
