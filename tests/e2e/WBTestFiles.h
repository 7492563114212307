#pragma once

#include "WBTestHome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>

// The files a whole-program test gives the program and reads back: plain files, scripts, and
// the program's log in the test's home folder.

// The bytes of a file the program wrote; empty when it cannot be read.
inline QByteArray WBReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the file, and the folders it is in; whether all of it was written.
inline bool WBWriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes the file as a program that its owner may run.
inline bool WBWriteScript(const QString& path, const QByteArray& text)
{
    return WBWriteFile(path, text) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The program's log, in the home folder it runs with.
inline QString WBLogFile(const WBTestHome& home)
{
    return home.file(QStringLiteral(".local/state/org.warblet.Warblet/warblet.log"));
}

// What the program has logged so far.
inline QByteArray WBReadLog(const WBTestHome& home)
{
    return WBReadFile(WBLogFile(home));
}

// Prints the log for the reader of a failed test: all of it, or its first bytes up to the limit.
inline void WBPrintLog(const WBTestHome& home, qsizetype limit = -1)
{
    const QByteArray log = WBReadLog(home);
    std::printf("warblet.log:\n%s\n", (limit < 0 ? log : log.left(limit)).constData());
}
