/*
 * Holds one file descriptor from construction to destruction and answers from it what the file
 * contains and who may change it. Both checks work on the opened file, so they speak of the same
 * one even if its name has since passed to another; isRootsAlone also compares the name with the
 * descriptor again. A failed open leaves mFd at -1, which both methods answer as a failure.
 */
#include "WBShippedWakeplanner.h"

#include "WBCrypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "WBCryptoCalls.h"

namespace {

// A root-owned folder of mode 1777 passes through its sticky bit, while one of mode 0777 fails. A
// regular file with group or other write permission fails even with that bit set.
bool onlyRootMayChange(const struct stat& info)
{
    if (info.st_uid != 0)
        return false;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return true;
    return S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX);
}

} // namespace

WBShippedWakeplanner::WBShippedWakeplanner(const QString& path)
    : mPath(QFileInfo(path).canonicalFilePath())
{
    // The resolved path holds no link, so one found in last place by now makes the open fail.
    if (!mPath.isEmpty())
        mFd = ::open(QFile::encodeName(mPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

WBShippedWakeplanner::~WBShippedWakeplanner()
{
    if (mFd >= 0)
        ::close(mFd);
}

QString WBShippedWakeplanner::md5Digest(QString* failure) const
{
    // The descriptor keeps its read offset between calls; without the rewind a second digest would
    // start at the end and find no bytes.
    if (mFd < 0 || ::lseek(mFd, 0, SEEK_SET) != 0)
        return QString();
    const auto fail = [failure](const QString& reason) {
        if (failure)
            *failure = reason;
        return QString();
    };
    if (QString reason; !WBCrypto::load(&reason))
        return fail(QStringLiteral("libcrypto cannot be loaded: %1").arg(reason));
    const QString refused = QStringLiteral("libcrypto computes no MD5 digest");
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(),
                                                                     EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        return fail(refused);
    char buffer[65536];
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(mFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return QString();
        if (got == 0)
            break;
        if (EVP_DigestUpdate(context.get(), buffer, size_t(got)) != 1)
            return fail(refused);
        total += got;
    }
    if (total == 0)
        return QString();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return fail(refused);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

bool WBShippedWakeplanner::isRootsAlone() const
{
    struct stat opened;
    struct stat named;
    if (mFd < 0 || ::fstat(mFd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        !onlyRootMayChange(opened))
        return false;
    // Device and inode together identify a file, so a different file put under the same name is
    // told apart here.
    if (::lstat(QFile::encodeName(mPath).constData(), &named) != 0 ||
        named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        return false;
    // For /usr/lib/x/tool this checks /usr/lib/x, /usr/lib, /usr and then /, where it ends.
    for (QString folder = QFileInfo(mPath).path();; folder = QFileInfo(folder).path()) {
        struct stat info;
        if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            !onlyRootMayChange(info))
            return false;
        if (folder == QDir::rootPath())
            return true;
    }
}
