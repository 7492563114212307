/*
 * Moves a file or folder to the Trash in the layout of the freedesktop Trash specification: the
 * item in files/, a .trashinfo with its original path and deletion date in info/. The item is only
 * ever renamed, never copied, so the Trash must be on its own file system: the home Trash if that
 * matches, else one at the top of the item's disk. A name is then reserved by creating the
 * .trashinfo, and the item is moved under that name; if the move fails, the .trashinfo is removed
 * again. Errors travel as errno values until fail() words them.
 */
#include "WBTrash.h"

#include "WBPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WBTrash {

namespace {

// A Trash folder with its files/ and info/ folders, and the folder that relative original
// paths start from (empty: they are absolute).
struct TrashFolder
{
    QByteArray root;
    QByteArray topDirectory;
};

// Returns false in every case, so callers can report and leave in one statement. The code is an
// errno value.
bool fail(QString* error, const QString& what, const QByteArray& path, int code)
{
    if (error)
        *error = QStringLiteral("%1 \"%2\": %3")
                     .arg(what, QFile::decodeName(path), QString::fromLocal8Bit(strerror(code)));
    return false;
}

QByteArray parentOf(const QByteArray& path)
{
    // "/a/b" gives "/a"; "/a" gives "/", and so does "/" itself, which is what ends the loops and
    // the recursion that climb with this function.
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// Makes a folder of that mode unless one is there; symbolic links are refused when asked.
bool makeFolder(const QByteArray& path, mode_t mode, bool allowLink, int* code)
{
    // Making the folder first and looking only on EEXIST leaves no gap between a check and the
    // making in which another program could step in.
    if (::mkdir(path.constData(), mode) == 0)
        return true;
    if (errno != EEXIST) {
        *code = errno;
        return false;
    }
    struct stat info;
    // lstat() looks at a link itself, which is no folder, so a refused link ends as ENOTDIR below;
    // stat() looks at what it points to.
    if ((allowLink ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info)) != 0) {
        *code = errno;
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *code = ENOTDIR;
        return false;
    }
    return true;
}

bool makeFolderAndParents(const QByteArray& path, mode_t mode, int* code)
{
    struct stat info;
    if (::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    const QByteArray parent = parentOf(path);
    if (parent != path && !makeFolderAndParents(parent, mode, code))
        return false;
    return makeFolder(path, mode, true, code);
}

bool makeFilesAndInfo(const QByteArray& root, int* code)
{
    return makeFolder(root + "/files", 0700, false, code) &&
           makeFolder(root + "/info", 0700, false, code);
}

// The file system of the path, or of its nearest folder that exists.
dev_t deviceOf(QByteArray path)
{
    struct stat info;
    // For a Trash not made yet, this climbs to the nearest existing parent, the file system on
    // which the Trash would be made.
    while (::stat(path.constData(), &info) != 0 && path != "/")
        path = parentOf(path);
    return info.st_dev;
}

// The top folder of the file system that holds the folder (its mount point).
QByteArray topDirectoryOf(QByteArray folder, dev_t device)
{
    // Climbs while the parent is on the same device. With a disk mounted at /media/disk,
    // "/media/disk/a/b" stops at "/media/disk", because /media belongs to another device.
    while (folder != "/") {
        const QByteArray up = parentOf(folder);
        struct stat info;
        if (::stat(up.constData(), &info) != 0 || info.st_dev != device)
            break;
        folder = up;
    }
    return folder;
}

bool homeTrash(TrashFolder* trash, QString* error)
{
    const QByteArray dataHome = QFile::encodeName(WBPaths::dataHome());
    trash->root = dataHome + "/Trash";
    int code = 0;
    // The user's data folder and the Trash folder in it may be links; files/ and info/ may not.
    if (!makeFolderAndParents(dataHome, 0700, &code) ||
        !makeFolder(trash->root, 0700, true, &code) || !makeFilesAndInfo(trash->root, &code))
        return fail(error, QStringLiteral("Cannot use the Trash"), trash->root, code);
    return true;
}

// The Trash of another file system: the administrator's $topdir/.Trash (a sticky folder, not a
// link) holding one folder per user, else the user's own $topdir/.Trash-$uid.
bool topTrash(const QByteArray& topDirectory, TrashFolder* trash, QString* error)
{
    const QByteArray uid = QByteArray::number(uint(::getuid()));
    trash->topDirectory = topDirectory;
    // Empty for the root folder, so that the paths below start with "/.Trash" and not "//.Trash".
    const QByteArray top = topDirectory == "/" ? QByteArray() : topDirectory;
    int code = 0;

    struct stat shared;
    const QByteArray sharedTrash = top + "/.Trash";
    // The sticky bit lets users remove only their own entries in a folder that all can write to.
    // If the per-user folder cannot be made here, the code goes on to the user's own Trash without
    // reporting an error.
    if (::lstat(sharedTrash.constData(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX)) {
        trash->root = sharedTrash + '/' + uid;
        if (makeFolder(trash->root, 0700, false, &code) && makeFilesAndInfo(trash->root, &code))
            return true;
    }

    trash->root = top + "/.Trash-" + uid;
    struct stat own;
    if (!makeFolder(trash->root, 0700, false, &code))
        return fail(error, QStringLiteral("Cannot make a Trash for the disk at"), trash->root,
                    code);
    // makeFolder() also accepts a folder that was already there, whoever made it, so one that
    // belongs to another user is turned down here.
    if (::lstat(trash->root.constData(), &own) != 0 || own.st_uid != ::getuid())
        return fail(error, QStringLiteral("Cannot use the Trash"), trash->root, EPERM);
    if (!makeFilesAndInfo(trash->root, &code))
        return fail(error, QStringLiteral("Cannot use the Trash"), trash->root, code);
    return true;
}

// "Recording.mov" gives "Recording 2.mov", "Notes" gives "Notes 2".
QByteArray numberedName(const QByteArray& name, int number)
{
    // A dot at the very start marks a hidden file, not an extension: ".profile" gives ".profile
    // 2". Only the last extension is kept apart, so "a.tar.gz" gives "a.tar 2.gz".
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray suffix = ' ' + QByteArray::number(number);
    return dot > 0 ? name.left(dot) + suffix + name.mid(dot) : name + suffix;
}

bool writeAll(int fd, const QByteArray& contents)
{
    qsizetype written = 0;
    while (written < contents.size()) {
        // write() may take only part of the data or be interrupted by a signal; the loop goes on
        // from what has been written.
        const ssize_t n =
            ::write(fd, contents.constData() + written, size_t(contents.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// Reserves a free name by making its .trashinfo; empty when none could be made.
QByteArray reserveName(const TrashFolder& trash, const QByteArray& name,
                       const QByteArray& originalPath, int* code)
{
    // Percent-encoding keeps the path on one line of the file even if the name holds a line break;
    // slashes stay as they are, so "a/My File" becomes "a/My%20File".
    const QByteArray contents =
        "[Trash Info]\nPath=" + originalPath.toPercentEncoding("/") + "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() +
        '\n';
    // The first round tries the plain name, the next ones "Notes 2", "Notes 3" and so on up to
    // 9999, after which EEXIST is reported.
    for (int number = 1; number < 10000; ++number) {
        const QByteArray candidate = number == 1 ? name : numberedName(name, number);
        const QByteArray info = trash.root + "/info/" + candidate + ".trashinfo";
        // O_EXCL makes the creation fail when the file exists, so two programs trashing items of
        // the same name cannot both get it.
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            *code = errno;
            return {};
        }
        // An item left in files/ without its information keeps its name too.
        struct stat taken;
        if (::lstat((trash.root + "/files/" + candidate).constData(), &taken) == 0) {
            ::close(fd);
            ::unlink(info.constData());
            continue;
        }
        // Synced before the caller moves the item, so that the information on where it came from
        // reaches the disk first.
        const bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
        // Kept now because close() may change errno.
        const int writeError = errno;
        const bool closed = ::close(fd) == 0;
        if (written && closed)
            return candidate;
        *code = written ? errno : writeError;
        ::unlink(info.constData());
        return {};
    }
    *code = EEXIST;
    return {};
}

bool moveNoReplace(const QByteArray& from, const QByteArray& to)
{
    // Refuses to overwrite an item at the destination. Errors other than EINVAL skip the plain
    // rename and stay in errno for the caller.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems without the flag: the name was reserved and checked free just before.
    return errno == EINVAL && ::rename(from.constData(), to.constData()) == 0;
}

} // namespace

bool moveToTrash(const QString& path, QString* trashedPath, QString* error)
{
    if (path.isEmpty())
        return fail(error, QStringLiteral("Cannot move to the Trash"), {}, ENOENT);
    // Cleaning drops a trailing slash, without which "/a/b/" would have an empty file name. The
    // path "/" still has one and is refused below.
    const QFileInfo item(QDir::cleanPath(path));
    const QByteArray absolute = QFile::encodeName(item.absoluteFilePath());
    const QByteArray name = QFile::encodeName(item.fileName());
    struct stat info;
    // lstat() keeps a link a link: it is the link that goes to the Trash, even a broken one, and
    // not its target.
    if (name.isEmpty() || ::lstat(absolute.constData(), &info) != 0)
        return fail(error, QStringLiteral("Cannot move to the Trash"), absolute,
                    name.isEmpty() ? EINVAL : errno);

    TrashFolder trash;
    QByteArray originalPath = absolute;
    const QByteArray homeRoot = QFile::encodeName(WBPaths::dataHome()) + "/Trash";
    // rename() cannot cross file systems, so the device of the item decides which Trash takes it.
    if (info.st_dev == deviceOf(homeRoot)) {
        if (!homeTrash(&trash, error))
            return false;
    } else {
        // Paths in a disk's own Trash are relative to the disk's top folder.
        const QByteArray parent =
            QFile::encodeName(QFileInfo(item.absolutePath()).canonicalFilePath());
        // Climbing works on the text of the path, so links in the parent are resolved first; the
        // item's own name is added afterwards, unresolved.
        const QByteArray top = topDirectoryOf(parent, info.st_dev);
        if (!topTrash(top, &trash, error))
            return false;
        originalPath = parent + '/' + name;
        // Cuts the top folder and the slash after it: with top "/media/disk" (11 characters),
        // "/media/disk/a/b.txt" loses 12 and gives "a/b.txt". For "/" the top folder is the slash
        // itself, so only one goes.
        originalPath = originalPath.mid(top == "/" ? 1 : top.size() + 1);
    }

    int code = 0;
    // The name found here may differ from the item's own; the .trashinfo and the item in files/
    // must share it, since that is how they are matched.
    const QByteArray trashName = reserveName(trash, name, originalPath, &code);
    if (trashName.isEmpty())
        return fail(error, QStringLiteral("Cannot write the Trash information in"),
                    trash.root + "/info", code);
    const QByteArray destination = trash.root + "/files/" + trashName;
    if (!moveNoReplace(absolute, destination)) {
        // Saved before unlink() can change it; the reservation is then withdrawn so that no
        // information stays behind without an item.
        code = errno;
        ::unlink((trash.root + "/info/" + trashName + ".trashinfo").constData());
        return fail(error, QStringLiteral("Cannot move to the Trash"), absolute, code);
    }
    if (trashedPath)
        *trashedPath = QFile::decodeName(destination);
    return true;
}

} // namespace WBTrash
