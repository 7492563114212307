#pragma once

#include <QString>

// The wake helper tool as the application ships it, opened once by its path with every link
// resolved: its digest is read from this open file, and the file is only handed to an
// administrator's run while that path still names this file and nobody but root can change
// the file or any folder above it.
class WBShippedWakeplanner
{
public:
    explicit WBShippedWakeplanner(const QString& path);
    ~WBShippedWakeplanner();
    WBShippedWakeplanner(const WBShippedWakeplanner&) = delete;
    WBShippedWakeplanner& operator=(const WBShippedWakeplanner&) = delete;

    // The path with every link resolved; empty when nothing is there.
    QString path() const { return mPath; }
    bool isOpen() const { return mFd >= 0; }

    // The MD5 digest of the whole file as 32 lower-case hexadecimal digits; empty when the
    // file could not be opened or read, or is empty. Empty too, with the reason in failure,
    // when no digest can be computed (libcrypto cannot be loaded, or refuses MD5): that says
    // nothing about the file.
    QString md5Digest(QString* failure = nullptr) const;

    // Whether the path names this open file, a regular file, and neither it nor any folder
    // above it can be written or replaced by anyone but root. A folder others may write is
    // accepted only when it is sticky, for then only root may move root's entries in it.
    bool isRootsAlone() const;

private:
    QString mPath;
    int mFd = -1;
};
