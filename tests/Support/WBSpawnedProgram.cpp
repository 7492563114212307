/*
 * Runs a child program through posix_spawnp with its output in a temporary file and follows it by
 * its process id. An id of 0 means that no child is left to reap. isRunning() and stop() do the
 * reaping, and both store the status and clear the id together. waitForExit() polls the one and
 * falls back on the other at its timeout.
 */
#include "WBSpawnedProgram.h"

#include <QFile>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

WBSpawnedProgram::~WBSpawnedProgram()
{
    if (isRunning())
        stop(SIGTERM);
}

bool WBSpawnedProgram::start(const QString& program, const QStringList& arguments, bool keepErrors)
{
    if (mPid != 0 || !mOutput.open())
        return false;
    // argv points into these byte arrays, so they have to live until the spawn is done.
    std::vector<QByteArray> strings{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        strings.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& string : strings)
        argv.push_back(string.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, mOutput.handle(), 1);
    // Both descriptors then share one file offset, so errors and output follow each other in the
    // file instead of overwriting each other.
    if (keepErrors)
        posix_spawn_file_actions_adddup2(&actions, mOutput.handle(), 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    mPid = pid;
    return true;
}

bool WBSpawnedProgram::isRunning()
{
    if (mPid == 0)
        return false;
    int status = 0;
    if (waitpid(mPid, &status, WNOHANG) != mPid)
        return true;
    // An exit with 3 gives 3; an end by a signal gives -1.
    mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    mPid = 0;
    return false;
}

QByteArray WBSpawnedProgram::output() const
{
    // Opened anew by name: the child writes at the offset it shares with mOutput, and seeking
    // there to read would move its next write.
    QFile file(mOutput.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int WBSpawnedProgram::waitForExit(int timeoutMs)
{
    // Counts the sleeps, not the clock: 20000 ms are 2000 polls and whatever the polls themselves
    // take.
    for (int waited = 0; isRunning(); waited += 10) {
        if (waited >= timeoutMs) {
            stop(SIGKILL);
            return -1;
        }
        QThread::msleep(10);
    }
    return mStatus;
}

void WBSpawnedProgram::stop(int signal)
{
    // Also keeps an id of 0 from kill(), which would signal the whole process group.
    if (!isRunning())
        return;
    ::kill(mPid, signal);
    int status = 0;
    waitpid(mPid, &status, 0);
    mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    mPid = 0;
}

int WBSpawnedProgram::run(const QString& program, const QStringList& arguments, QByteArray* output,
                          int timeoutMs)
{
    WBSpawnedProgram spawned;
    if (!spawned.start(program, arguments))
        return -1;
    const int status = spawned.waitForExit(timeoutMs);
    // Filled after a timeout too, but left untouched when the program did not start.
    if (output)
        *output = spawned.output();
    return status;
}
