#include "WBSpawnToolRunner.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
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

// Appends what the pipe holds now, up to the limit (the rest is dropped); false once the
// writers have closed it.
bool readPipe(int fd, QByteArray* output)
{
    char buffer[1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            const qsizetype room = WBToolRunner::kErrorOutputLimit - output->size();
            output->append(buffer, qMin<qsizetype>(room, got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && errno == EAGAIN;
    }
}

// Waits until the child ends or the time is up, reading its error output from the pipe when
// there is one; false when the time ran out.
bool waitForEnd(pid_t pid, int timeoutMs, int errorFd, QByteArray* errorOutput)
{
    const bool limited = timeoutMs != WBToolRunner::kNoTimeLimit;
    const QDeadlineTimer deadline =
        limited ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    const int pidFd = int(::syscall(SYS_pidfd_open, pid, 0));
    bool reading = errorFd >= 0;
    bool ended = false;
    // Without a way to watch the child, its end is waited for without a limit, once its error
    // output (if read) has closed.
    while (!ended && (pidFd >= 0 || reading)) {
        std::vector<pollfd> entries;
        if (reading)
            entries.push_back({errorFd, POLLIN, 0});
        if (pidFd >= 0)
            entries.push_back({pidFd, POLLIN, 0});
        const int ready = ::poll(entries.data(), nfds_t(entries.size()),
                                 limited ? int(deadline.remainingTime()) : -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            if (pidFd >= 0)
                ::close(pidFd);
            return false;
        }
        if (reading && entries.front().revents)
            reading = readPipe(errorFd, errorOutput);
        if (pidFd >= 0 && entries.back().revents) {
            // What the child wrote before it ended; a program it left running keeps no hold.
            if (reading)
                readPipe(errorFd, errorOutput);
            ended = true;
        }
    }
    if (pidFd >= 0)
        ::close(pidFd);
    return true;
}

} // namespace

WBSpawnToolRunner::~WBSpawnToolRunner()
{
    collectLeft();
}

void WBSpawnToolRunner::collectLeft()
{
    std::erase_if(mLeft, [](pid_t pid) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

int WBSpawnToolRunner::run(const QString& program, const QStringList& arguments, int timeoutMs,
                           QByteArray* errorOutput)
{
    collectLeft();
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> strings{path};
    for (const QString& argument : arguments)
        strings.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& string : strings)
        argv.push_back(string.data());
    argv.push_back(nullptr);

    // The error output comes through a pipe whose reading end the child does not keep.
    int errorPipe[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (errorOutput) {
        errorOutput->clear();
        if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
            ::posix_spawn_file_actions_destroy(&actions);
            return kNotStarted;
        }
        ::fcntl(errorPipe[0], F_SETFL, O_NONBLOCK);
        ::posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
    }
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (errorPipe[1] >= 0)
        ::close(errorPipe[1]);
    if (spawned != 0) {
        if (errorPipe[0] >= 0)
            ::close(errorPipe[0]);
        return kNotStarted;
    }
    const bool ended = waitForEnd(pid, timeoutMs, errorPipe[0], errorOutput);
    if (errorPipe[0] >= 0)
        ::close(errorPipe[0]);
    // A program that no longer takes this user's signals ends on its own bound, not this one.
    if (!ended && ::kill(pid, SIGKILL) != 0) {
        mLeft.push_back(pid);
        return kNotEnded;
    }
    return reap(pid);
}
