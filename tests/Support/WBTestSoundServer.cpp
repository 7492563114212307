#include "WBTestSoundServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>

#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

const QString kScript = QStringLiteral(WB_TEST_SOURCE_DIR "/scripts/test-pulse");

// Runs the program to its end, its output into the file when given; its exit status, or -1.
// Started with posix_spawn, not fork: the test process has audio threads running, and a fork
// of a process with threads is what ThreadSanitizer cannot follow.
int run(const QString& program, const QStringList& arguments, QByteArray* output)
{
    QTemporaryFile file;
    if (output && !file.open())
        return -1;
    std::vector<QByteArray> strings{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        strings.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& string : strings)
        argv.push_back(string.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) {
        posix_spawn_file_actions_adddup2(&actions, file.handle(), 1);
        posix_spawn_file_actions_adddup2(&actions, file.handle(), 2);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    if (output) {
        file.seek(0);
        *output = file.readAll();
    }
    return WEXITSTATUS(status);
}

} // namespace

WBTestSoundServer::WBTestSoundServer()
    : mAddress(QStringLiteral("unix:") + mDir.filePath(QStringLiteral("pulse/native"))),
      mSavedServer(qgetenv("PULSE_SERVER")), mHadServer(qEnvironmentVariableIsSet("PULSE_SERVER"))
{
    qputenv("PULSE_SERVER", mAddress.toLocal8Bit());
}

WBTestSoundServer::~WBTestSoundServer()
{
    stop();
    if (mHadServer)
        qputenv("PULSE_SERVER", mSavedServer);
    else
        qunsetenv("PULSE_SERVER");
}

bool WBTestSoundServer::start()
{
    // Stopped also when this process ends without its destructors.
    QByteArray output;
    const QStringList arguments = {QStringLiteral("start"), mDir.path(),
                                   QString::number(QCoreApplication::applicationPid())};
    return run(kScript, arguments, &output) == 0 && output.contains(mAddress.toLocal8Bit());
}

bool WBTestSoundServer::stop()
{
    return run(kScript, {QStringLiteral("stop"), mDir.path()}, nullptr) == 0;
}

bool WBTestSoundServer::pactl(const QStringList& arguments, QByteArray* output)
{
    return run(QStringLiteral("pactl"), arguments, output) == 0;
}
