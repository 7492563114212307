/*
 * Finds the first unused name in a folder and copies a regular file there byte by byte.
 * copyToFirstFreeName looks for a candidate, opens the source, and only then creates the target,
 * moving on to the next index when the name has been taken meanwhile. Errors travel back as an
 * errno value in CopyResult, and a target that could not be completed is deleted.
 */
#include "WBFreeName.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaximumIndex = 100000;

WBFreeName::CopyResult failure(int code, const QString& path)
{
    WBFreeName::CopyResult result;
    result.path = path;
    result.errorCode = code;
    result.errorMessage = QString::fromLocal8Bit(std::strerror(code));
    return result;
}

// Copies every byte from one open file to the other; errno on failure, else 0.
int copyBytes(int from, int to)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // write() may take fewer bytes than it is given: with 65536 read and 40000 written, the
        // next round sends the remaining 25536 from buffer + 40000.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(to, buffer + written, size_t(got - written));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            written += put;
        }
    }
}

} // namespace

namespace WBFreeName {

QString fileName(const QString& base, int index, const QString& extension)
{
    const QString stem = index == 1 ? base : QStringLiteral("%1 %2").arg(base).arg(index);
    return extension.isEmpty() ? stem : stem + QLatin1Char('.') + extension;
}

CopyResult copyToFirstFreeName(const QString& source, const QString& folder, const QString& base,
                               const QString& extension,
                               const std::function<bool(const QString& path)>& isTaken)
{
    const auto isFree = [&](const QString& path) {
        // exists() follows links and is false for a dangling one, so isSymLink() is asked as well:
        // that name is in use too.
        return !QFileInfo(path).exists() && !QFileInfo(path).isSymLink() &&
               !(isTaken && isTaken(path));
    };
    int index = 1;
    const auto candidate = [&] {
        return folder + QLatin1Char('/') + fileName(base, index, extension);
    };
    // Stops at kMaximumIndex without testing it, so the error returns below have a name to report;
    // the copy loop tests each name again.
    while (index < kMaximumIndex && !isFree(candidate()))
        ++index;

    const int from = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return failure(errno, candidate());
    struct stat info;
    if (::fstat(from, &info) != 0) {
        const int code = errno;
        ::close(from);
        return failure(code, candidate());
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(from);
        return failure(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, candidate());
    }

    for (; index <= kMaximumIndex; ++index) {
        const QString path = candidate();
        if (!isFree(path))
            continue;
        const QByteArray encoded = QFile::encodeName(path);
        // O_EXCL refuses a name that appeared after isFree() looked. EEXIST then leads to the next
        // index, which works because nothing has been read from the source yet.
        const int to = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (to < 0) {
            if (errno == EEXIST)
                continue;
            const int code = errno;
            ::close(from);
            return failure(code, path);
        }
        int code = copyBytes(from, to);
        if (code == 0 && ::fsync(to) != 0)
            code = errno;
        if (code == 0) {
            // The source's times are set after the last write, since a later write would change
            // the modification time again.
            const struct timespec times[2] = {info.st_atim, info.st_mtim};
            ::futimens(to, times);
        }
        if (::close(to) != 0 && code == 0)
            code = errno;
        ::close(from);
        if (code != 0) {
            ::unlink(encoded.constData());
            return failure(code, path);
        }
        CopyResult result;
        result.copied = true;
        result.path = path;
        return result;
    }
    ::close(from);
    return failure(EEXIST, QString());
}

} // namespace WBFreeName
