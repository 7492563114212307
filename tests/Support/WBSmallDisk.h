#pragma once

#include <QString>
#include <QTemporaryDir>

// A real file system of a few kilobytes that fills up: a tmpfs mounted in a mount namespace of
// the calling thread's own, so that no other process sees it and it goes with the process.
// Threads that the calling thread starts afterwards see it too; threads already running do
// not. Mounting needs CAP_SYS_ADMIN (root, as in CI); without it failure() says why.
class WBSmallDisk
{
public:
    explicit WBSmallDisk(qint64 bytes);
    ~WBSmallDisk();
    WBSmallDisk(const WBSmallDisk&) = delete;
    WBSmallDisk& operator=(const WBSmallDisk&) = delete;

    // Empty once mounted, else why it could not be.
    QString failure() const { return mFailure; }
    QString path() const { return mFolder.path(); }
    QString file(const QString& relative) const { return mFolder.filePath(relative); }
    // The bytes a file can still take there.
    qint64 freeBytes() const;

private:
    QTemporaryDir mFolder;
    QString mFailure;
    bool mMounted = false;
};

// The process's open descriptors that name the file.
int WBOpenDescriptorsOf(const QString& path);
