/*
 * Checks stored names and moves, compares and finds file system entries for the notes library.
 * There are two ways to move: runMove() leaves the work to a separate process and does not itself
 * look at the destination, so its caller must do so first, while moveItem() refuses an occupied
 * destination.
 */
#include "WBNotesFiles.h"

#include "WBProgrammingError.h"

#include <QFile>
#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace WBNotesFiles {

bool isEntryName(const QString& name)
{
    // The whole name must be "." or ".." to be refused, so "a..b" passes. A NUL would end the path
    // early in the C calls below.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

bool runMove(const QString& from, const QString& to)
{
    // Absolute paths can never be taken for options.
    WBAssert(from.startsWith(QLatin1Char('/')) && to.startsWith(QLatin1Char('/')),
             QStringLiteral("moves take absolute paths"));
    QProcess process;
    process.setProgram(QStringLiteral("/bin/mv"));
    process.setArguments({from, to});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // A timeout of -1 means no limit: the calling thread blocks until the command ends.
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool moveItem(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray destination = QFile::encodeName(to);
    // The kernel checks and renames in one step, so nothing can appear at the destination in
    // between.
    if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(),
                  RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    // Another file system: copy, then remove the original (plain files only).
    struct stat info;
    // lstat() does not follow links, so symbolic links are refused here along with directories.
    if (lstat(source.constData(), &info) != 0 || !S_ISREG(info.st_mode) || exists(to))
        return false;
    if (!QFile::copy(from, to))
        return false;
    if (!QFile::remove(from)) {
        // The original could not be removed, so the copy goes instead and the item is not left in
        // both places.
        QFile::remove(to);
        return false;
    }
    return true;
}

bool exists(const QString& path)
{
    struct stat info;
    return !path.isEmpty() && lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isSameEntry(const QString& a, const QString& b)
{
    struct stat first, second;
    if (lstat(QFile::encodeName(a).constData(), &first) != 0 ||
        lstat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace WBNotesFiles
