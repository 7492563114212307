/*
 * Builds colon-separated paths from POSIX ones. forPath() finds the mount and its label,
 * volumeName() settles the name, and fromPosixPath() converts using strings alone, without
 * touching the file system. A path that cannot be converted gives an empty string.
 */
#include "WBHFSPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>

namespace WBHFSPath {

namespace {

// The colon separates components in the result, so one inside a name has to change. The slash is
// free for this, as a POSIX file name cannot contain it.
QString hfsName(QString name)
{
    return name.replace(QLatin1Char(':'), QLatin1Char('/'));
}

// The nearest existing folder at or above the path, so that a file not yet written still
// finds its mount.
QString existingAncestor(const QString& path)
{
    QFileInfo info(path);
    // The root's absolutePath() is "/" again, so the second test guarantees that the climb ends.
    while (!info.exists() && info.absoluteFilePath() != QLatin1String("/"))
        info = QFileInfo(info.absolutePath());
    return info.absoluteFilePath();
}

} // namespace

QString fromPosixPath(const QString& path, const QString& mountPoint, const QString& volumeName)
{
    const QString clean = QDir::cleanPath(path);
    const QString mount = QDir::cleanPath(mountPoint);
    if (!clean.startsWith(QLatin1Char('/')) || volumeName.isEmpty())
        return QString();
    // The prefix test includes the slash, so that /mnt/usb does not claim /mnt/usb2. With that
    // mount named Disk, /mnt/usb/a:b/c leaves a:b/c and becomes Disk:a/b:c; the mount point itself
    // becomes "Disk:".
    QString rest;
    if (clean == mount)
        rest = QString();
    else if (mount == QLatin1String("/"))
        rest = clean.mid(1);
    else if (clean.startsWith(mount + QLatin1Char('/')))
        rest = clean.mid(mount.size() + 1);
    else
        return QString();
    QStringList parts{hfsName(volumeName)};
    if (rest.isEmpty())
        return parts.first() + QLatin1Char(':');
    for (const QString& component : rest.split(QLatin1Char('/')))
        parts << hfsName(component);
    return parts.join(QLatin1Char(':'));
}

QString volumeName(const QString& mountPoint, const QString& label)
{
    if (!label.isEmpty())
        return label;
    const QString folder = QFileInfo(QDir::cleanPath(mountPoint)).fileName();
    return folder.isEmpty() ? QStringLiteral("Computer") : folder;
}

QString forPath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return QString();
    const QString clean = QDir::cleanPath(path);
    const QStorageInfo storage(existingAncestor(clean));
    const QString mount = storage.isValid() ? storage.rootPath() : QStringLiteral("/");
    return fromPosixPath(clean, mount,
                         volumeName(mount, storage.isValid() ? storage.name() : QString()));
}

} // namespace WBHFSPath
