#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The end of a log file, read as outside input: only a regular file is read (a symbolic link, a
// FIFO, a device or a folder is refused at once, never followed or waited on), and never more
// than the bound, taken from the file's end.
struct WBLogFileTail
{
    enum class Status
    {
        Read,
        Missing,
        NotRegularFile,
        Unreadable
    };

    static WBLogFileTail read(const QString& path, qint64 maximumBytes);

    Status status = Status::Missing;
    // Of the file that was opened; invalid unless it was read.
    QDateTime lastModified;
    qint64 fileSize = 0;
    // The last bytes of the file, at most the bound.
    QByteArray bytes;
    // What the failure was, for the log.
    QString reason;

    bool isWholeFile() const { return status == Status::Read && bytes.size() >= fileSize; }
};
