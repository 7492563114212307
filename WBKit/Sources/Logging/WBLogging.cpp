#include "WBLogging.h"

#include "WBBundle.h"
#include "WBFileSystem.h"
#include "WBPaths.h"
#include "WBUserDefaults.h"

#include <QDateTime>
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
    if (!WBFileSystem::makeFolderWithParents(QFileInfo(path).path()))
        return false;
    // Appending keeps an overlapping instance (a relaunch) from writing into holes. Only a
    // regular file is emptied and written.
    const int fd =
        WBFileSystem::openRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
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

namespace {

// The local time of the current moment to the millisecond. The local date and time of a second
// are worked out once per thread: a burst of lines asks the time zone once.
QString timestamp()
{
    thread_local qint64 second = -1;
    thread_local QString secondText;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 thisSecond = now / 1000;
    if (thisSecond != second) {
        secondText = QDateTime::fromSecsSinceEpoch(thisSecond)
                         .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss."));
        second = thisSecond;
    }
    return secondText + QStringLiteral("%1").arg(now % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

void WBLog(const QString& message)
{
    const QByteArray line =
        QStringLiteral("%1 %2[%3] %4\n")
            .arg(timestamp(), WBBundle::executable(), QString::number(::getpid()), message)
            .toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}
