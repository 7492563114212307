#pragma once

// Keeps a file as it is (its bytes, or that there is none) and puts it back when it goes: for a
// test that runs a tool which rewrites a file outside the test's folders, such as the build
// tree's list of installed files that every install writes.

#include <QByteArray>
#include <QFile>
#include <QString>

class WBKeptFile
{
public:
    explicit WBKeptFile(const QString& path) : mPath(path)
    {
        QFile file(mPath);
        mExisted = file.open(QIODevice::ReadOnly);
        if (mExisted)
            mBytes = file.readAll();
    }

    ~WBKeptFile()
    {
        if (!mExisted) {
            QFile::remove(mPath);
            return;
        }
        QFile file(mPath);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(mBytes);
    }

    WBKeptFile(const WBKeptFile&) = delete;
    WBKeptFile& operator=(const WBKeptFile&) = delete;

private:
    QString mPath;
    QByteArray mBytes;
    bool mExisted = false;
};
