#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A figure in kilobytes from a process's /proc status ("VmRSS:", "VmHWM:"); the process is a pid
// or "self"; -1 when it cannot be read.
inline long WBStatusKilobytes(const QString& process, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLong();
    return -1;
}
