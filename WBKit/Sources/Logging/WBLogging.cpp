#include "WBLogging.h"

#include "WBBundle.h"
#include "WBFileManagerAdditions.h"
#include "WBPaths.h"
#include "WBUserDefaults.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int WBLogLevel = 3;

QString WBMainLogFilePath()
{
    return WBPaths::logFolder() + QLatin1Char('/') + WBBundle::executable() +
           QStringLiteral(".log");
}

bool WBRedirectStandardErrorToLogFilePath(const QString& path)
{
    if (!WBFileManagerAdditions::createDirectoryAndParentDirectoriesAtPath(QFileInfo(path).path()))
        return false;
    // Appending keeps an overlapping instance (a relaunch) from writing into holes.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::fflush(stderr);
    const bool moved = ::dup2(fd, STDERR_FILENO) >= 0;
    ::close(fd);
    return moved;
}

void WBLoadLogLevel()
{
    const QVariant value =
        WBUserDefaults::standardUserDefaults().objectForKey(QStringLiteral("logLevel"));
    if (value.isValid())
        WBLogLevel = int(WBUserDefaults::integerReading(value));
}

void WBLog(const QString& message)
{
    const QByteArray line =
        QStringLiteral("%1 %2[%3] %4\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                 WBBundle::executable(), QString::number(::getpid()), message)
            .toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}
