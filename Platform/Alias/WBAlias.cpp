/*
 * Writes and reads a binary record of a path together with the device and inode found there.
 * Resolving tries the stored path first and searches its folder by device and inode only when
 * nothing is there any more. Failures in both directions come back as empty values.
 */
#include "WBAlias.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

namespace {

const QByteArray kMagic = QByteArrayLiteral("WBAL");
constexpr quint8 kVersion = 1;

bool statPath(const QByteArray& path, struct stat* info)
{
    // lstat does not follow symbolic links: a link is recorded as itself, and one whose target is
    // gone still counts as existing.
    return ::lstat(path.constData(), info) == 0;
}

} // namespace

namespace WBAlias {

QByteArray dataFromPath(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return QByteArray();
    const QByteArray encoded = QFile::encodeName(QDir::cleanPath(path));
    struct stat info;
    if (!statPath(encoded, &info))
        return QByteArray();
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // Version and byte order are pinned here and in resolve, so that records stay readable under
    // another Qt version.
    stream.setVersion(QDataStream::Qt_6_0);
    stream.setByteOrder(QDataStream::BigEndian);
    // Raw, without a length prefix, so that resolve can test the first bytes. For the path "/a/b"
    // the record takes 4 + 1 + (4 + 4) + 8 + 8 = 29 bytes.
    stream.writeRawData(kMagic.constData(), int(kMagic.size()));
    stream << kVersion << encoded << quint64(info.st_dev) << quint64(info.st_ino);
    return data;
}

QString resolve(const QByteArray& data)
{
    if (!data.startsWith(kMagic))
        return QString();
    QDataStream stream(data.mid(kMagic.size()));
    stream.setVersion(QDataStream::Qt_6_0);
    stream.setByteOrder(QDataStream::BigEndian);
    quint8 version = 0;
    QByteArray path;
    quint64 device = 0;
    quint64 inode = 0;
    stream >> version >> path >> device >> inode;
    // A record cut short leaves the stream in an error status, so the half-read values are not
    // used.
    if (stream.status() != QDataStream::Ok || version != kVersion || !path.startsWith('/'))
        return QString();

    struct stat info;
    if (statPath(path, &info))
        return QFile::decodeName(path);

    // A rename in place: the same entry under another name in the same folder.
    const QByteArray parent = QFile::encodeName(QFileInfo(QFile::decodeName(path)).path());
    DIR* folder = ::opendir(parent.constData());
    if (!folder)
        return QString();
    QString found;
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // The root already ends in a slash; joining as for other folders would give "//name".
        const QByteArray candidate = parent == "/" ? "/" + name : parent + '/' + name;
        // Both must match, since an inode number is unique only within its device.
        if (statPath(candidate, &info) && quint64(info.st_dev) == device &&
            quint64(info.st_ino) == inode) {
            found = QFile::decodeName(candidate);
            break;
        }
    }
    ::closedir(folder);
    return found;
}

} // namespace WBAlias
