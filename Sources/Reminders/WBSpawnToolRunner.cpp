#include "WBSpawnToolRunner.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

int statusOf(int wait)
{
    if (WIFEXITED(wait))
        return WEXITSTATUS(wait);
    return 128 + WTERMSIG(wait);
}

int reap(pid_t pid)
{
    int wait = 0;
    pid_t done;
    do
        done = ::waitpid(pid, &wait, 0);
    while (done < 0 && errno == EINTR);
    return done == pid ? statusOf(wait) : WBToolRunner::kNotStarted;
}

// Waits until the child ends or the time is up; false when the time ran out.
bool waitForEnd(pid_t pid, int timeoutMs)
{
    if (timeoutMs == WBToolRunner::kNoTimeLimit)
        return true;
    const int fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return true;
    pollfd entry{fd, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&entry, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    ::close(fd);
    return ready != 0;
}

} // namespace

int WBSpawnToolRunner::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> strings{path};
    for (const QString& argument : arguments)
        strings.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& string : strings)
        argv.push_back(string.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    if (::posix_spawn(&pid, path.constData(), nullptr, nullptr, argv.data(), environ) != 0)
        return kNotStarted;
    if (!waitForEnd(pid, timeoutMs))
        ::kill(pid, SIGKILL);
    return reap(pid);
}
