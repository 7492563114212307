#include "WBInstanceLock.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

WBInstanceLock::WBInstanceLock(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Not passed on to the scripts the program runs, which would keep the lock after it ended.
    mFd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                 0600);
    mHeld = mFd >= 0 && ::flock(mFd, LOCK_EX | LOCK_NB) == 0;
}

WBInstanceLock::~WBInstanceLock()
{
    if (mFd >= 0)
        ::close(mFd);
}
