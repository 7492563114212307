/*
 * Copies a take in 64 KB blocks to a hidden temporary file, then puts it in place with a rename.
 * The order is what protects the destination: data is written, flushed, synced and given its
 * rights before the name changes hands. Each failure before that returns early, and the temporary
 * file is removed as its object goes out of scope.
 */
#include "WBTakeCopier.h"

#include "WBLocalizedString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Returns false so that a failing step can report and leave copy() in one statement; error may be
// null.
bool fail(QString* error, const QString& destination, const QString& reason)
{
    if (error)
        *error = WBLocalizedString("The recording could not be saved as \"%1\": %2")
                     .arg(destination, reason);
    return false;
}

// Syncs the directory entry, so the rename itself survives a crash. Best effort: by then the copy
// is in place, and a failure is not reported.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool WBTakeCopier::copy(const QString& source, const QString& destination, QString* error)
{
    const QFileInfo sourceInfo(source);
    const QFileInfo destinationInfo(destination);
    // canonicalFilePath() is empty for a missing file, so without the exists() test two missing
    // paths would compare equal and count as copied.
    if (destinationInfo.exists() &&
        sourceInfo.canonicalFilePath() == destinationInfo.canonicalFilePath())
        return true;

    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return fail(error, destination, input.errorString());

    const QString folder = destinationInfo.absolutePath();
    // In the destination's own folder because rename() cannot cross file systems.
    QTemporaryFile output(
        QDir(folder).filePath(QStringLiteral(".%1.XXXXXX").arg(destinationInfo.fileName())));
    if (!output.open())
        return fail(error, destination, output.errorString());

    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 read = input.read(buffer.data(), buffer.size());
        if (read < 0)
            return fail(error, destination, input.errorString());
        if (read == 0)
            break;
        if (output.write(buffer.constData(), read) != read)
            return fail(error, destination, output.errorString());
    }
    // flush() hands Qt's buffer to the system first; fsync() alone would miss bytes still held
    // there.
    if (!output.flush() || ::fsync(output.handle()) != 0)
        return fail(error, destination, systemError(errno));

    // A new file gets the rights the user's umask allows, not the temporary file's 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 the file gets 0644.
    if (::fchmod(output.handle(), 0666 & ~mask) != 0)
        return fail(error, destination, systemError(errno));

    if (::rename(QFile::encodeName(output.fileName()).constData(),
                 QFile::encodeName(destinationInfo.absoluteFilePath()).constData()) != 0)
        return fail(error, destination, systemError(errno));
    // The copy now lives under the destination's name, so the object must no longer remove
    // anything.
    output.setAutoRemove(false);
    syncFolder(folder);
    return true;
}
