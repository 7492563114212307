/*
 * Mounts a tmpfs of a chosen size on a folder, so that code can be run against a disk that fills
 * up, and counts this process's open descriptors of a file. The constructor stops at the first
 * step that fails and keeps the reason in mFailure; mMounted is set only after the last one.
 * Threads already running before construction do not see the mount.
 */
#include "WBSmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace {

// Reads errno, so call it directly after the failed call, before anything can overwrite it.
QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

WBSmallDisk::WBSmallDisk(qint64 bytes)
{
    if (!mFolder.isValid()) {
        mFailure = QStringLiteral("no folder to mount on");
        return;
    }
    // The mounts become this thread's copy; made private, nothing mounted here reaches the
    // system's own.
    if (unshare(CLONE_NEWNS) != 0) {
        mFailure = systemError("unshare(CLONE_NEWNS)");
        return;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        mFailure = systemError("mount --make-rprivate /");
        return;
    }
    const QByteArray folder = QFile::encodeName(mFolder.path());
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (mount("wb-small-disk", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
              options.constData()) != 0) {
        mFailure = systemError("mount -t tmpfs");
        return;
    }
    mMounted = true;
}

WBSmallDisk::~WBSmallDisk()
{
    // MNT_DETACH lets the unmount succeed even while files on it are still open.
    if (mMounted)
        umount2(QFile::encodeName(mFolder.path()).constData(), MNT_DETACH);
}

qint64 WBSmallDisk::freeBytes() const
{
    struct statvfs info
    {
    };
    if (statvfs(QFile::encodeName(mFolder.path()).constData(), &info) != 0)
        return -1;
    // Widened before multiplying: 256 blocks of 4096 bytes give 1048576.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

int WBOpenDescriptorsOf(const QString& path)
{
    // The links name the file by its folder's real path.
    const QFileInfo file(path);
    // Only the folder is resolved, so a file already deleted can still be matched.
    const QString wanted =
        QFileInfo(file.absolutePath()).canonicalFilePath() + QLatin1Char('/') + file.fileName();
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& name :
         descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // A deleted file's link reads "<path> (deleted)".
        const QString target = QFile::symLinkTarget(descriptors.filePath(name));
        if (target == wanted || target == wanted + QStringLiteral(" (deleted)"))
            ++count;
    }
    return count;
}
